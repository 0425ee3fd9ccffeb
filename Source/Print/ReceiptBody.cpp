// The receipt bodies and the header-block pieces shared by the receipt, the
// pre-printed header and the reprint (see ReceiptBody.h).
#include "ReceiptBody.h"

#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "Calendar.h"
#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"
#include "RespText.h"
#include "config.h"

#define BANNER_SUCCESS "--------***تراکنش موفق***--------"
#define BANNER_FAILURE "----------تراکنش ناموفق!----------"
#define BALANCE_FEE_LINE "کارمزد مانده موجودی 1,206 ریال"

// Field texts of a record are copied through CopyFieldText: a stored record is
// read from a file and holds whatever the file held.
template <size_t N, size_t M>
static void FieldText(char (&out)[N], const char (&field)[M]) {
  CopyFieldText(out, N, field, M);
}

static int IsChargeType(int32_t type) { return type == TRANS_VOUCHER || type == TRANS_TOPUP; }

static int IsApprovedCode(const TranObj* tran) { return memcmp(tran->szResultCode, "00", 2) == 0; }

// "hh:mm:ss" of a hhmmss text (shorter texts print what they hold).
static void FormatTime(const char* hhmmss, char* out, size_t outSize) {
  char t[7];
  memset(t, 0, sizeof t);
  CopyUtf8Text(t, sizeof t, hhmmss, 6);
  snprintf(out, outSize, "%.2s:%.2s:%.2s", t, t + 2, t + 4);
  MakeUtf8InPlace(out, outSize);
}

// The Persian date "%04d/%02d/%02d" of a Gregorian yyyymmdd text.
static void FormatPersianDate(const char* yyyymmdd, char* out, size_t outSize) {
  JalaliDate jd;
  GregorianToJalali(&jd, yyyymmdd);
  snprintf(out, outSize, "%04d/%02d/%02d", (int)jd.year, (int)jd.month, (int)jd.day);
}

static int FourDigits(const char* text) {
  for (int i = 0; i < 4; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

// Date and time of the answered body. The receipt prints the clock's date; a
// reprint prints the record's: the year the transaction was made (szTranDate)
// with its month and day (field 13), so a record of late December reprinted in
// January keeps its own year. A record without a stored date takes the clock's
// year.
static void BodyDateTime(const TranObj* tran, int live, char* date, size_t dateSize, char* time, size_t timeSize) {
  char now[9], clock[7];
  memset(now, 0, sizeof now);
  GetDateTimeText(now, clock);
  FormatTime(tran->IsoFields.szLocalTime, time, timeSize);
  if (live) {
    FormatPersianDate(now, date, dateSize);
    return;
  }
  char made[9];
  memset(made, 0, sizeof made);
  memcpy(made, FourDigits(tran->szTranDate) ? tran->szTranDate : now, 4);
  char mmdd[5];
  memset(mmdd, 0, sizeof mmdd);
  CopyUtf8Text(mmdd, sizeof mmdd, tran->IsoFields.szLocalDate, sizeof tran->IsoFields.szLocalDate);
  memcpy(made + 4, mmdd, 4);
  FormatPersianDate(made, date, dateSize);
}

static void ClockDateTime(char* date, size_t dateSize, char* time, size_t timeSize) {
  char now[9], clock[7];
  memset(now, 0, sizeof now);
  memset(clock, 0, sizeof clock);
  GetDateTimeText(now, clock);
  FormatTime(clock, time, timeSize);
  FormatPersianDate(now, date, dateSize);
}

// Time left, date right, feed.
static void PrintTimeDate(const char* time, const char* date) {
  PrintText(time, PRINT_ALIGN_LEFT);
  PrintText(date, PRINT_ALIGN_RIGHT);
  PrintFeedLine();
}

// "%s ریال" of field 4 without leading zeros, grouped by thousands.
static void FormatAmount(const TranObj* tran, char* out, size_t outSize) {
  char amount[sizeof tran->IsoFields.szAmount];
  FieldText(amount, tran->IsoFields.szAmount);
  StripLeadingZeros(amount);
  snprintf(out, outSize, "%s ریال", FormatAmountCommas(amount));
  MakeUtf8InPlace(out, outSize);
}

// The reference line as one line: "مرجع/پیگیری" right and the trace number
// without its leading zeros, '/', the reference number left; then a feed and a
// short feed.
static void PrintOneLineReference(const TranObj* tran) {
  char trace[sizeof tran->IsoFields.szTraceNo];
  char rrn[sizeof tran->IsoFields.szRrn];
  FieldText(trace, tran->IsoFields.szTraceNo);
  FieldText(rrn, tran->IsoFields.szRrn);
  StripLeadingZeros(trace);
  char value[sizeof trace + sizeof rrn + 2];
  snprintf(value, sizeof value, "%s/%s", trace, rrn);
  PrintText(value, PRINT_ALIGN_LEFT);
  PrintFarsi("مرجع/پیگیری", PRINT_ALIGN_RIGHT);
  PrintFeedLine();
  PrintFeedShort();
}

// The reference block: two lines with TERMINAL.TWOLINES, else one.
static void PrintReferenceBlock(const TranObj* tran) {
  if (GetCfgTwoLines() != 0) {
    char rrn[sizeof tran->IsoFields.szRrn];
    char trace[sizeof tran->IsoFields.szTraceNo];
    FieldText(rrn, tran->IsoFields.szRrn);
    FieldText(trace, tran->IsoFields.szTraceNo);
    PrintValueLabel(rrn, "مرجع");
    PrintValueLabel(trace, "شماره پیگیری");
  } else {
    PrintOneLineReference(tran);
  }
}

// The response text of the record's result, from a terminated copy of its two
// characters: the result is not a text of its own, and a code such as "A0"
// must read as what it is, never as success.
static void PrintResponseText(const TranObj* tran) {
  char code[3];
  memcpy(code, tran->szResultCode, 2);
  code[2] = 0;
  char text[RESP_TEXT_SIZE];
  ConvRespCode(code, text);
  char safe[RESP_TEXT_SIZE];
  CopyUtf8Text(safe, sizeof safe, text, sizeof text);
  PrintCentredLine(safe);
}

// How to use a PIN voucher of the product: the operator's USSD pattern, or
// NULL for a product without one.
static const char* UssdPattern(const TranObj* tran) {
  static const struct {
    const char* product;
    const char* pattern;
  } kPatterns[] = {
      {"0000000000919", "*140*#PIN#"},
      {"0000000000935", "*141*PIN#"},
      {"0000000000920", "*141*PIN#"},
      {"0000000000932", "*140*PIN#"},
  };
  char product[sizeof tran->szProductId];
  FieldText(product, tran->szProductId);
  for (const auto& p : kPatterns)
    if (strcmp(product, p.product) == 0) return p.pattern;
  return NULL;
}

// The voucher or top-up lines of an approved charge.
static void PrintChargeDetails(const TranObj* tran, int live) {
  char category[sizeof tran->szCategoryText];
  FieldText(category, tran->szCategoryText);
  if (tran->nChargeKind == 1) {
    char product[sizeof tran->szProductName];
    char serial[sizeof tran->szVoucherSerial];
    FieldText(product, tran->szProductName);
    FieldText(serial, tran->szVoucherSerial);
    PrintFarsiValueLabel(product, category);
    PrintValueLabel(serial, "سریال");
    // The charge PIN is the voucher's value: it goes on the customer's own copy
    // of the live receipt only, never on the merchant copy or a reprint.
    if (live == 1 && Customer_Copy == 0) {
      char pin[sizeof tran->szVoucherPin];
      FieldText(pin, tran->szVoucherPin);
      PrintValueLabel(pin, "رمز شارژ");
      explicit_bzero(pin, sizeof pin);
    }
  } else {
    char mobile[sizeof tran->szMobileNo];
    FieldText(mobile, tran->szMobileNo);
    PrintFarsiValueLabel("شارژِ مستقیم", category);
    PrintValueLabel(mobile, "شماره موبایل");
  }
}

void PrintSuccessTrans(const TranObj* tran, int32_t type, int live) {
  printf("PrintSuccessTrans ++\n");
  char date[32], time[16];
  BodyDateTime(tran, live, date, sizeof date, time, sizeof time);
  int approved = IsApprovedCode(tran);
  PrintUseFont(PRINT_FONT_YEKAN, 27);

  // Charges: the time and date come first.
  if (IsChargeType(type)) PrintTimeDate(time, date);
  if (type == TRANS_BILL || type == TRANS_BILL_CHOSEN) {
    char bill[sizeof tran->szBillId];
    char payment[sizeof tran->szPaymentId];
    FieldText(bill, tran->szBillId);
    FieldText(payment, tran->szPaymentId);
    PrintValueLabel(bill, "ش.ق");
    PrintValueLabel(payment, "ش.پ");
  }
  char amount[64];
  FormatAmount(tran, amount, sizeof amount);

  if (!IsChargeType(type)) {
    PrintTimeDate(time, date);
    PrintReferenceBlock(tran);
  }

  if (IsChargeType(type)) {
    if (approved) {
      PrintUseFont(PRINT_FONT_YEKAN, 27);
      PrintChargeDetails(tran, live);
      PrintUseFont(PRINT_FONT_YEKAN, 27);
      PrintReferenceBlock(tran);
      PrintUseFont(PRINT_FONT_YEKAN, 32);
      PrintFarsiValueLabel(amount, "مبلغ");
      PrintUseFont(PRINT_FONT_YEKAN, 27);

      PrintUseFont(PRINT_FONT_TITR, 32);
      PrintCentredLine(BANNER_SUCCESS);
      const char* ussd = tran->nChargeKind == 1 ? UssdPattern(tran) : NULL;
      if (tran->nChargeKind == 1) {
        PrintUseFont(PRINT_FONT_YEKAN, 27);
        PrintCentredLine("روش شارژ نمودن");
        PrintUseFont(PRINT_FONT_COURBD, 20);
        if (ussd != NULL) {
          PrintText(ussd, PRINT_ALIGN_CENTER);
          PrintFeedLine();
        }
      }
      PrintUseFont(PRINT_FONT_YEKAN, 27);
    } else {
      PrintResponseText(tran);
      PrintUseFont(PRINT_FONT_TITR, 32);
      PrintCentredLine(BANNER_FAILURE);
      PrintUseFont(PRINT_FONT_YEKAN, 27);
    }
    return;
  }

  if (approved) {
    PrintUseFont(PRINT_FONT_TITR, 30);
    PrintFarsiValueLabel(amount, type == TRANS_BALANCE ? "موجودی" : "مبلغ");
    PrintUseFont(PRINT_FONT_YEKAN, 27);
    // A fuel or liquefied-gas balance is in litres and carries no fee.
    if (type == TRANS_BALANCE && !tran->bFuelSale && !tran->bLpgSale) {
      PrintFarsi(BALANCE_FEE_LINE, PRINT_ALIGN_RIGHT);
      PrintFeedLine();
    }
  } else {
    PrintResponseText(tran);
  }
  PrintUseFont(PRINT_FONT_TITR, 32);
  PrintCentredLine(approved ? BANNER_SUCCESS : BANNER_FAILURE);
  PrintUseFont(PRINT_FONT_YEKAN, 27);
}

void PrintFooterLines(int bytes) {
  PrintUseFont(PRINT_FONT_COURBD, 25);
  for (int n = 1; n <= 6; ++n) {
    char footer[501];
    ReadCfgText(ConfigPath("RECEIPT.FOOTER.LN%d", n), bytes, footer, sizeof footer);
    if (strlen(footer) > 3) PrintCentredLine(footer);
  }
}

void PrintReceiptEnd(int shortFeed, int margin) {
  PrintUseFont(PRINT_FONT_COURBD, 20);
  PrintCallCenterLine();
  if (shortFeed) PrintFeedShort();
  PrintFeedLine();
  PrintLogo("RECEIPT.HEADER.LOGO", 0);
  FlushPrintCanvas(Current_YValue + margin);
  g_PrePrintFlag = 0;
  ClosePrinter();
}

void PrintFailedTransTail(const TranObj* tran, int32_t type) {
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  if (type == TRANS_PURCHASE || type == TRANS_VOUCHER || type == TRANS_TOPUP || type == TRANS_CLUB_PURCHASE) {
    PrintOneLineReference(tran);
    char date[32], time[16];
    ClockDateTime(date, sizeof date, time, sizeof time);
    PrintTimeDate(time, date);
    PrintSetInverse(1);
    PrintCentredLine("تراکنش نا معتبر است");
    PrintSetInverse(0);
    static const char* const kRefundNotice[] = {
        "در صورت کسر وجه از حساب", "شما مبلغ مذکور ظرف 72",         "ساعت به حساب شما عودت",
        "خواهد شد در غیر اینصورت", "جهت پیگیری لطفا با شماره تلفن", "000-00000000تماس بگیرید",
    };
    for (const char* line : kRefundNotice) PrintCentredLine(line);
    PrintCentredLine(RECEIPT_SEPARATOR);
  }
  PrintFooterLines(200);
  PrintReceiptEnd(0, 60);
}

// Type texts of the titles.
static const char* TypeText(int32_t type, int preprint) {
  switch (type) {
    case TRANS_PURCHASE: return "خرید";
    case TRANS_BILL_CHOSEN:
    case TRANS_BILL: return "پرداخت قبض";
    case TRANS_VOUCHER: return "خرید شارژ";
    case TRANS_TOPUP: return preprint ? "شارژمستقیم" : "خرید شارژمستقیم";
    default: return NULL;
  }
}

void ReceiptTitle(int32_t type, int merchantCopy, int preprint, char* out, size_t outSize) {
  if (type == TRANS_BALANCE) {
    snprintf(out, outSize, "%s-%s", "موجودی", RECEIPT_CUSTOMER_COPY);
    return;
  }
  const char* text = TypeText(type, preprint);
  if (text == NULL) {
    out[0] = 0;
    return;
  }
  snprintf(out, outSize, "%s-%s", text, merchantCopy ? RECEIPT_MERCHANT_COPY : RECEIPT_CUSTOMER_COPY);
}

void ReprintTitle(int32_t type, char* out, size_t outSize) {
  if (type == TRANS_BALANCE) {
    snprintf(out, outSize, "%s-%s", "موجودی", RECEIPT_CUSTOMER_COPY);
    return;
  }
  const char* text = TypeText(type, 0);
  // The club types have no type text: they still print as a duplicate.
  if (text == NULL && (type == TRANS_CLUB_PURCHASE || type == TRANS_CLUB_BALANCE)) text = "";
  if (text == NULL) {
    out[0] = 0;
    return;
  }
  snprintf(out, outSize, "%s-%s", text, RECEIPT_DUPLICATE);
}

void PrintTitleLine(const char* title) {
  PrintFarsi(title, PRINT_ALIGN_CENTER);
  PrintSetInverse(0);
  PrintFeedLine();
}

void PrintMaskedCardLine(const TranObj* tran, const char* label) {
  char pan[sizeof tran->IsoFields.szPan];
  FieldText(pan, tran->IsoFields.szPan);
  size_t length = strlen(pan);
  char masked[32];
  snprintf(masked, sizeof masked, "%.6s******%.4s", pan, pan + (length > 12 ? 12 : length));
  explicit_bzero(pan, sizeof pan);
  MakeUtf8InPlace(masked, sizeof masked);
  PrintValueLabel(masked, label);
}

void PrintTerminalLines(int32_t acquirer) {
  char tid[11], mid[21];
  ReadCfgText(ConfigPath("ACQS._%d.HOST.TID", (int)acquirer), 10, tid, sizeof tid);
  ReadCfgText(ConfigPath("ACQS._%d.HOST.MID", (int)acquirer), 20, mid, sizeof mid);
  PrintValueLabel(tid, "شماره پایانه");
  PrintValueLabel(mid, "شماره پذیرنده");
}
