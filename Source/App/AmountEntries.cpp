// The amount entries of the purchase variants. Amounts are summed and
// discounted in 64 bits and refused before anything is stored when they would
// not fit field 4's 11 significant digits, so no wrapped or overlong text
// reaches the request.
#include "AmountEntries.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "CampaignTable.h"
#include "ConfigAccess.h"
#include "Dialogs.h"
#include "InputScreens.h"
#include "MerchantSelect.h"
#include "TranObj.h"
#include "config.h"

#define AMOUNT_DIGITS 12
#define AMOUNT_MAX 99999999999ULL  // 11 significant digits: what field 4 may carry
#define SHARE_DISCOUNT_FULL 10000  // hundredths of a percent
#define IRANIAN_DIGITS 9
#define IRANIAN_WIDTH 10
#define LINE_SIZE 128
#define CONFIRM_TEXT_SIZE 256

#define RESULT_REFUSED 22
#define RESULT_CANCELLED 25
#define RESULT_LEADING_ZERO 27
#define RESULT_TOO_LONG 72

static const char kAmountLine[] = "مبلغ به ریال";

// The amount typed (and its tip), before anything is stored.
typedef struct TypedAmount {
  uint64_t total;               // amount plus tip
  char tip[AMOUNT_DIGITS + 1];  // the tip as typed ("" without one)
} TypedAmount;

// The value of a decimal text of digits only ("" reads as 0).
static uint64_t DigitsValue(const char* text) {
  uint64_t v = 0;
  for (; *text >= '0' && *text <= '9'; text++) v = v * 10 + (uint64_t)(*text - '0');
  return v;
}

// Takes the amount (1 to 12 digits) and, with tip, the tip (may be left empty).
// 0, 25 cancelled or timed out, 27 a text beginning with '0'.
static int TakeAmount(const char* title, const char* line, int tip, TypedAmount* out) {
  char amount[AMOUNT_DIGITS + 1];
  memset(amount, 0, sizeof amount);
  memset(out, 0, sizeof *out);
  EntryResult r = UiGetAmount(title, line, 1, AMOUNT_DIGITS, amount);
  // The entry itself cancels a leading zero, so that test comes first.
  if (amount[0] == '0') return RESULT_LEADING_ZERO;
  if (r != ENTRY_OK) return RESULT_CANCELLED;
  out->total = DigitsValue(amount);
  if (tip) {
    r = UiGetAmount("انعام", kAmountLine, 0, AMOUNT_DIGITS, out->tip);
    if (out->tip[0] == '0') return RESULT_LEADING_ZERO;
    if (r != ENTRY_OK) return RESULT_CANCELLED;
    out->total += DigitsValue(out->tip);
  }
  return 0;
}

// The configured question before the purchase goes on: 0 when it is not asked
// or answered yes, else 25.
static int ConfirmSale(const char* title) {
  char text[CONFIRM_TEXT_SIZE];
  memset(text, 0, sizeof text);
  if (GetCfgData("TRANSACTION.CONFIRMATIONMSG.SALE", text, sizeof text) <= 0) return 0;
  if (strcasecmp(text, "NONE") == 0) return 0;
  return UiAskYesNo(title, text, NULL, "خیر", "بلی", 1) == 1 ? 0 : RESULT_CANCELLED;
}

// Writes value (at most AMOUNT_MAX) as 12 digits into a 13-byte text.
static void Put12(char* dst, uint64_t value) {
  char text[24];
  snprintf(text, sizeof text, "%012" PRIu64, value);
  memcpy(dst, text, AMOUNT_DIGITS + 1);
}

// Stores the accepted amount: field 4 and the tip text.
static void StoreAmount(uint64_t amount, const TypedAmount* typed) {
  Put12(g_TranObj.IsoFields.szAmount, amount);
  snprintf(g_TranObj.szTipAmount, sizeof g_TranObj.szTipAmount, "%s", typed->tip);
}

// A share discount of TASHIM._n (hundredths of a percent): 1 with *out set when
// it is absent or empty (0) or a whole number from 0 to 10000, else 0.
static int ReadShareDiscount(int n, const char* item, int64_t* out) {
  char key[64];
  char text[32];
  snprintf(key, sizeof key, "TASHIM._%d.%s", n, item);
  memset(text, 0, sizeof text);
  *out = 0;
  if (GetCfgData(key, text, sizeof text) <= 0) return 1;
  char* end = NULL;
  errno = 0;
  long long v = strtoll(text, &end, 10);
  if (errno != 0 || end == text) return 0;
  while (*end == ' ') end++;
  if (*end != 0 || v < 0 || v > SHARE_DISCOUNT_FULL) return 0;
  *out = v;
  return 1;
}

// The amounts of share n for the total t: what the customer pays (t less the
// overall discount) and what the merchant nets (that less the merchant's
// discount of t). 0, or 22 when a discount is out of range or the net would be
// negative.
static int ShareAmounts(int n, uint64_t t, uint64_t* amount, uint64_t* net) {
  int64_t overall, merchant;
  if (!ReadShareDiscount(n, "OVERAL_DISCOUNT", &overall) || !ReadShareDiscount(n, "MERCHANT_DISCOUNT", &merchant))
    return RESULT_REFUSED;
  // t has at most 11 digits and a discount at most 5, so no product overflows.
  uint64_t pay = t;
  if (overall > 0) pay = t * (uint64_t)(SHARE_DISCOUNT_FULL - overall) / SHARE_DISCOUNT_FULL;
  uint64_t merchantPart = t * (uint64_t)merchant / SHARE_DISCOUNT_FULL;
  if (merchantPart > pay) return RESULT_REFUSED;
  *amount = pay;
  *net = pay - merchantPart;
  return 0;
}

// The unit word of a campaign kind ("" for none or an unknown kind).
static const char* CampaignUnit(char kind) {
  switch (kind) {
    case '0': return "ریال";
    case '1': return "دلار";
    case '2': return "یورو";
    case '4': return "تعداد";
    case '5': return "کوپن";
    case '6': return "کیلوگرم";
    case '7': return "لیتر";
    default: return "";
  }
}

// The title of a campaign kind ("" for none or an unknown kind).
static const char* CampaignTitle(char kind) {
  switch (kind) {
    case '0': return "کمپین نقدی(مبلغ به ریال)";
    case '1': return "کمپین نقدی(مبلغ به دلار)";
    case '2': return "کمپین نقدی(مبلغ به یورو)";
    case '4': return "کمپین نقدی(تعداد)";
    case '5': return "کمپین نقدی(تعداد به کوپن)";
    case '6': return "کمپین نقدی(مقدار به کیلوگرم)";
    case '7': return "کمپین نقدی(مقدار به لیتر)";
    default: return "";
  }
}

// The number in a fixed-width decimal text of the campaign table (read within
// its width even when it is not terminated).
static int CampaignNumber(const char* text, size_t width) {
  char buf[16];
  size_t len = strnlen(text, width < sizeof buf ? width : sizeof buf - 1);
  memcpy(buf, text, len);
  buf[len] = 0;
  return atoi(buf);
}

// Title and discount line of the chosen campaign. An index outside the
// campaigns received reads as a campaign with no kind and no discount.
static void CampaignLines(char* title, char* line) {
  CampaignRecord none;
  memset(&none, 0, sizeof none);
  const CampaignRecord* c = &none;
  int count = g_TranObj.nCampaignCount < CAMPAIGN_TABLE_SIZE ? g_TranObj.nCampaignCount : CAMPAIGN_TABLE_SIZE;
  int idx = g_TranObj.nCampaignIdx;
  if (idx >= 0 && idx < count) c = &_KuzmirCampaign[idx];

  int percent = CampaignNumber(c->percent, sizeof c->percent);
  int maximum = CampaignNumber(c->maximum, sizeof c->maximum);
  int minimum = CampaignNumber(c->minimum, sizeof c->minimum);
  // A kind without a title keeps the titled layout with a blank header: the
  // untitled entry's picture layout has no room for the discount line.
  const char* kindTitle = CampaignTitle(c->kind);
  snprintf(title, LINE_SIZE, "%s", kindTitle[0] ? kindTitle : " ");
  if (percent != 0) {
    if (minimum == 0 && maximum == 0)
      snprintf(line, LINE_SIZE, "%dدرصد تخفیف اعمال می گردد", percent);
    else
      snprintf(line, LINE_SIZE, "%d درصد تخفیف با شرایط", percent);
  } else if (minimum == 0 && maximum == 0) {
    snprintf(line, LINE_SIZE, "کمپین بدون تخفیف می باشد");
  } else if (minimum == maximum) {
    snprintf(line, LINE_SIZE, "تخفیف %d %s", minimum, CampaignUnit(c->kind));
  } else {
    snprintf(line, LINE_SIZE, "تخفیف با شرایط اعمال می گردد");
  }
}

// Title and second line of the purchase amount entry.
static void PurchaseLines(char* title, char* line) {
  snprintf(line, LINE_SIZE, "%s", kAmountLine);
  if (g_TranObj.TransType == TRANS_PURCHASE_BY_ID)
    snprintf(title, LINE_SIZE, "خرید با شناسه");
  else if (g_TranObj.TransType == TRANS_CLUB_PURCHASE)
    CampaignLines(title, line);
  else if (g_TranObj.bQrSale)
    snprintf(title, LINE_SIZE, "خرید کیوآر کوزمیر");
  else
    snprintf(title, LINE_SIZE, "خرید");
}

int GetPurchaseAmount(int ask, int tip) {
  int shares = IsTashimOn();
  if (shares) {
    if (SelectTashimShare() != 0) return RESULT_CANCELLED;
    g_TranObj.bTashim = 1;
  }
  if (!ask) return 0;

  char title[LINE_SIZE], line[LINE_SIZE];
  PurchaseLines(title, line);
  TypedAmount typed;
  int r = TakeAmount(title, line, tip, &typed);
  if (r != 0) return r;
  if (typed.total > AMOUNT_MAX) return RESULT_TOO_LONG;

  uint64_t amount = typed.total, net = 0;
  if (shares) {
    r = ShareAmounts(g_TranObj.nTashimIdx, typed.total, &amount, &net);
    if (r != 0) return r;
    Put12(g_TranObj.szTypedAmount, typed.total);
    Put12(g_TranObj.szNetAmount, net);
  }
  StoreAmount(amount, &typed);
  return ConfirmSale(title);
}

int GetSaleAmountTip(int ask, int tip) {
  if (!ask) return 0;
  const char* title = g_TranObj.TransType == TRANS_PURCHASE_BY_ID ? "خرید با شناسه" : "* نیکوکاری *";
  TypedAmount typed;
  int r = TakeAmount(title, kAmountLine, tip, &typed);
  if (r != 0) return r;
  if (typed.total > AMOUNT_MAX) return RESULT_TOO_LONG;
  StoreAmount(typed.total, &typed);
  return ConfirmSale(title);
}

uint8_t GetIranianPurchaseAmount(char* dst) {
  char amount[IRANIAN_WIDTH + 1];
  memset(amount, 0, sizeof amount);
  EntryResult r = UiGetAmount("خرید ایرانی", kAmountLine, 1, IRANIAN_DIGITS, amount);
  if (r == ENTRY_OK) snprintf(dst, IRANIAN_AMOUNT_SIZE, "%0*" PRIu64, IRANIAN_WIDTH, DigitsValue(amount));
  return (uint8_t)r;
}
