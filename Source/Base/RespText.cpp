// Farsi texts of host response codes, bank names, transaction type names and
// the terminal's own result codes.
//
// A response code is classified once (ClassifyCode) so that both wordings agree
// on what counts as a number: only a text of digits is a code value, '-' and
// digits is a negative code, and any other text is foreign, so a reply code such
// as "A0" can never read as 0 (success).
#include "RespText.h"

#include <stdio.h>
#include <string.h>

#include "TranObj.h"

// One row of a lookup table. FindText scans rows from the top, so they need no sorting, and a
// second row with the same code would never be reached.
typedef struct CodeText {
  // The meaning depends on the table: 13 is an amount over the limit in the host response tables,
  // a bank in kBankNames and an operator file error in kTransResultTexts.
  int32_t code;
  const char* text;
} CodeText;

// Receipt wording (ConvRespCode).
static const CodeText kReceiptTexts[] = {
    {1, "تراکنش انجام نشد"},
    {3, "پذیرنده نامعتبر است"},
    {5, "ایراد کارت یا مرکز"},
    {7, "تراکنش در روز مالی انجام شده است"},
    {12, "مبلغ صحیح نمی باشد"},
    {13, "مبلغ بیش از حد مجاز"},
    {14, "شماره کارت ارسالی نامعتبر است"},
    {15, "صادرکننده ی کارت نامعتبراست"},
    {23, "کارمزد ارسالی پذیرنده غیر قابل قبول است"},
    {25, "کد پایانه پذیرنده اشتباه است"},
    {30, "قالب پیام دارای اشکال است"},
    {31, "پذیرنده  پشتیبانی نمی شود"},
    {33, "تاریخ انقضای کارت سپری شده است"},
    {34, "دارنده کارت مظنون به تقلب است"},
    {38, "دفعات ورود رمزغلر بیش از حدمجاز است"},
    {40, "عملیات درخواستی پشتیبانی نمی گردد"},
    {41, "کارت مفقودی می باشد"},
    {43, "هشدار.....هشدار"},
    {44, "قبض اشتباه می باشد"},
    {48, "قبض قبلا پرداخت شده است"},
    {51, "موجودی کافی نیست"},
    {55, "رمز کارت نامعتبر است"},
    {56, "کارت نا معتبر است"},
    {57, "تراکنش نا معتبر"},
    {58, "عملیات ناموفق"},
    {59, "میزان سوخت مجاز نیست"},
    {61, "مبلغ بیش از حد مجاز"},
    {62, "کارت محدود شده است"},
    {63, "نقض تمهیدات امنیتی"},
    {65, "کارت مسدود شد"},
    {71, "شماره فروشنده نامعتبر"},
    {72, "شماره ترمینال نامعتبر"},
    {73, "سهمیه وجود ندارد"},
    {74, "کد سوخت نامعتبر"},
    {75, "کارت مسدود شد"},
    {77, "روز مالی صحیح نیست"},
    {80, "عدم پاسخ از سوئیچ صادر کننده"},
    {84, "عدم پاسخ از سوئیچ صادر کننده"},
    {90, "عملیات ناموفق"},
    {91, "عدم پاسخ از سوئیچ صادر کننده"},
    {93, "عدم پاسخ از سوئیچ صادر کننده"},
};

// Response-screen wording (RespCodeToText).
static const CodeText kScreenTexts[] = {
    {1, "از انجام تراکنش صرف نظر شد"},
    {3, "پذیرنده نامعتبر است"},
    {5, "ایراد کارت یا مرکز"},
    {7, "تراکنش در روز مالی انجام شده"},
    {12, "مبلغ صحیح نمی باشد"},
    {13, "مبلغ بیش از حد مجاز"},
    {14, "شماره کارت ارسالی نامعتبر"},
    {15, "صادرکننده ی کارت نامعتبر"},
    {16, "پایانه غیر فعال است"},
    {23, "کارمزد غیر قابل قبول است"},
    {25, "کد پایانه پذیرنده اشتباه است"},
    {30, "قالب پیام دارای اشکال است"},
    {31, "پذیرنده  پشتیبانی نمی شود"},
    {34, "دارنده کارت مظنون به تقلب"},
    {38, "کارت مسدود شد"},
    {40, "عملیات درخواستی پشتیبانی نمی گردد"},
    {41, "کارت مفقودی می باشد"},
    {43, "هشدار.....هشدار"},
    {44, "قبض اشتباه می باشد"},
    {48, "قبض قبلا پرداخت شده"},
    {51, "موجودی کافی نیست"},
    {55, "رمز کارت نامعتبر است"},
    {56, "کارت نا معتبر است"},
    {57, "تراکنش نامعتبر 57"},
    {58, "پایانه مجاز نمی باشد"},
    {59, "میزان سوخت مجاز نیست"},
    {61, "مبلغ تراکنش بیش از حد مجاز"},
    {62, "کارت محدود شده است"},
    {63, "نقض تمهیدات امنیتی"},
    {65, "تعداد  تراکنش بیش از حد"},
    {66, "مسدودی حساب"},
    {71, "شماره فروشنده نامعتبر"},
    {72, "شماره ترمینال نامعتبر"},
    {73, "سهمیه وجود ندارد"},
    {74, "کد سوخت نامعتبر"},
    {75, "کارت مسدود شد"},
    {76, "سقف کافی نیست"},
    {77, "روز مالی صحیح نیست"},
    {78, "کارت فعال نیست"},
    {80, "عدم پاسخ از سوئیچ صادر کننده"},
    {84, "عدم پاسخ از سوئیچ صادر کننده"},
    {91, "عدم پاسخ از سوئیچ صادر کننده"},
    {93, "عدم پاسخ از سوئیچ صادر کننده"},
};

// Banks by the two-digit bank code of a Sheba number.
static const CodeText kBankNames[] = {
    {10, "مرکزی"},        {11, "صنعت و معدن"},
    {12, "ملت"},          {13, "رفاه"},
    {14, "مسکن"},         {15, "سپه"},
    {16, "کشاورزی"},      {17, "ملی"},
    {18, "تجارت"},        {19, "صادرات"},
    {20, "توسعه صادرات"}, {21, "پست بانک"},
    {22, "توسعه تعاون"},  {51, "اعتباری توسعه"},
    {52, "سپه(قوامین)"},  {53, "کارآفرین"},
    {54, "پارسیان"},      {55, "اقتصادنوین"},
    {56, "سامان"},        {57, "پاسارگاد"},
    {58, "سرمایه"},       {59, "سینا"},
    {60, "مهر ایران"},    {61, "شهر"},
    {62, "آینده"},        {63, "سپه(انصار)"},
    {64, "گردشگری"},      {65, "سپه(حکمت)"},
    {66, "دی"},           {69, "ایران زمین"},
    {70, "رسالت"},        {73, "سپه(کوثر)"},
    {75, "ملل"},          {78, "خاورمیانه"},
    {79, "سپه(مهر)"},     {80, "نور"},
    {93, "شاپرک"},        {95, "ایران و ونزولا"},
};

static const CodeText kTranTypeNames[] = {
    {TRANS_PURCHASE, "خرید"},     {TRANS_CLUB_PURCHASE, "خرید"},  {TRANS_PURCHASE_BY_ID, "خرید با شناسه"},
    {TRANS_BALANCE, "موجودی"},    {TRANS_CLUB_BALANCE, "موجودی"}, {TRANS_BILL_CHOSEN, "پرداخت قبض"},
    {TRANS_BILL, "پرداخت قبض"},   {TRANS_VOUCHER, "شارژ"},        {TRANS_QR_PURCHASE, "خرید کیو آر"},
    {TRANS_TOPUP, "شارژ مستقیم"},
};

static const CodeText kTransResultTexts[] = {
    {0, "تراکنش موفق"},      {1, "لغو تراکنش"},
    {2, "ناموفق"},           {3, "تراکنش انجام نشد"},
    {4, "خطای پک"},          {5, "خطای ارتباطی"},
    {6, "خطای ارسال"},       {7, "پاسخی دریافت نشد"},
    {8, "خطای آنپک"},        {9, "خطای تراکنش اصلاحیه"},
    {12, "خطای کشیدن کارت"}, {13, "خطای فایل اپراتور"},
    {14, "خطای کلید"},       {18, "خطای باز کردن فایل"},
    {19, "خطای فایل"},       {20, "خطای خواندن فایل"},
    {21, "خطای نوشتن فایل"}, {22, "خطای مک"},
};

static const char kTextSuccess[] = "عملیات موفق";
static const char kTextFailed[] = "عملیات ناموفق";
// Prefix only: ConvRespCode puts a space and the code as received after it.
static const char kTextError[] = "خطای";
static const char kTextOtherError[] = "سایر خطاها";

enum CodeKind { CODE_EMPTY, CODE_NEGATIVE, CODE_NUMBER, CODE_FOREIGN };

// Longest code text read: field 39 is two characters, held in a 3-byte copy.
static const size_t kMaxCodeLen = 3;

// Reads exactly len bytes, so code needs no terminator. The result is meaningful only together
// with the kind: "-5" leaves 5 in *value with the sign dropped, and "5A" leaves 5 although it is
// foreign. With at most three characters from the callers the value stays within 999 and cannot
// overflow.
static int CodeKindOf(const char* code, size_t len, int32_t* value) {
  *value = 0;
  // Must come before the sign test: with len 0, first is also 0 and the empty text would be
  // reported as foreign.
  if (len == 0) return CODE_EMPTY;
  size_t first = (code[0] == '-') ? 1 : 0;
  // A lone "-" has no digits after the sign.
  if (first == len) return CODE_FOREIGN;
  for (size_t i = first; i < len; i++) {
    if (code[i] < '0' || code[i] > '9') return CODE_FOREIGN;
    *value = *value * 10 + (code[i] - '0');
  }
  return first ? CODE_NEGATIVE : CODE_NUMBER;
}

// Returns the table's own constant text, or NULL when no row matches; callers copy it out and
// decide what a miss means.
static const char* FindText(const CodeText* table, size_t count, int32_t code) {
  for (size_t i = 0; i < count; i++) {
    if (table[i].code == code) return table[i].text;
  }
  return NULL;
}

// Works on real arrays only; given a pointer it would yield a wrong count.
#define COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))

// Writes the receipt text with the received code after it: "51" gives the row 51 text, a space and
// "51", while "99" has no row and gives kTextError and "99". Success, empty and negative codes get
// a fixed text without the code. out has no size argument, so it must hold the longest text plus a
// space, three characters and the terminator, and must not overlap code.
void ConvRespCode(const char* code, char* out) {
  printf("ConvRespCode 2\n");
  // Kept as int because the "%.*s" precision takes one; that precision also stops the prints at
  // len when code is unterminated.
  int len = (int)strnlen(code, kMaxCodeLen);
  int32_t value;
  int kind = CodeKindOf(code, (size_t)len, &value);
  if (kind == CODE_EMPTY || kind == CODE_NEGATIVE) {
    strcpy(out, kTextFailed);
    return;
  }
  if (kind == CODE_NUMBER) {
    // Leading zeros do not matter: "00" and "0" both arrive here as 0.
    if (value == 0) {
      strcpy(out, kTextSuccess);
      return;
    }
    const char* text = FindText(kReceiptTexts, COUNT_OF(kReceiptTexts), value);
    if (text != NULL) {
      sprintf(out, "%s %.*s", text, len, code);
      return;
    }
  }
  printf("szRespCode3:%.*s \n", len, code);
  sprintf(out, "%s %.*s", kTextError, len, code);
}

// Unlike ConvRespCode, a known code gives its text alone, and one without a text is copied out
// bare.
void RespCodeToText(const char* code, char* out) {
  int len = (int)strnlen(code, kMaxCodeLen);
  int32_t value;
  int kind = CodeKindOf(code, (size_t)len, &value);
  if (kind == CODE_EMPTY || kind == CODE_NEGATIVE) {
    strcpy(out, kTextFailed);
    return;
  }
  if (kind == CODE_NUMBER) {
    // Success writes nothing: out keeps what the caller had in it, so it must be initialised
    // before the call if it is read afterwards.
    if (value == 0) return;
    const char* text = FindText(kScreenTexts, COUNT_OF(kScreenTexts), value);
    if (text != NULL) {
      strcpy(out, text);
      return;
    }
    // Reached only because kScreenTexts has no rows for these values; a row added there would take
    // precedence.
    if (value == 90 || value == 96 || value == 99) {
      strcpy(out, kTextFailed);
      return;
    }
  }
  // Foreign texts and numbers without wording end here, so "A0" is shown as "A0". This needs at
  // most four bytes of out, terminator included.
  memcpy(out, code, (size_t)len);
  out[len] = '\0';
}

// An unknown code leaves an empty string. The clearing touches four bytes in any case, so out must
// be at least that large, and larger for the names themselves.
void GetBankName(int32_t code, char* out) {
  memset(out, 0, 4);
  const char* name = FindText(kBankNames, COUNT_OF(kBankNames), code);
  if (name != NULL) strcpy(out, name);
}

// Returns a per-thread buffer, never NULL; an unknown type gives an empty string. The next call on
// the same thread overwrites it, so two names needed together must be copied. A name added to the
// table must fit in 64 bytes plus the terminator.
char* GetTranTypeName(int32_t type) {
  static thread_local char name[65];
  memset(name, 0, sizeof name);
  const char* text = FindText(kTranTypeNames, COUNT_OF(kTranTypeNames), type);
  if (text != NULL) strcpy(name, text);
  return name;
}

// Only the low byte of code selects the text: 261 (0x105) is looked up as 5, and -1 as 255, which
// has no row and gives kTextOtherError.
void GetTransResultText(int32_t code, char* out) {
  const char* text = FindText(kTransResultTexts, COUNT_OF(kTransResultTexts), code & 0xFF);
  strcpy(out, text != NULL ? text : kTextOtherError);
}
