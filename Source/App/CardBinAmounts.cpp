// Amounts that depend on the card's BIN: a price list whose prices differ for the
// cards of a BIN list, and a percent discount for those cards. Both read their
// data from SALE_ALGORITHM.DATA1 and work in 64 bits.
#include "MarketScreens.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "AmountFormat.h"
#include "FieldExtract.h"
#include "ListMenus.h"
#include "StrUtil.h"
#include "TranObj.h"
#include "config.h"

#define BIN_DATA_SIZE 600
#define AMOUNT_DIGITS 12
#define PAIRS_MAX 7
#define PERCENT_MAX 100
#define LINE_SIZE 48

static const char kNoList[] = "^";

// 1 when text is 1 to 12 decimal digits.
static int IsAmountText(const char* text) { return IsDigitText(text, 1, AMOUNT_DIGITS); }

// text read as a whole decimal number (an optional sign, then 1 to 9 digits) into
// value: 1, else 0.
static int ReadWholeNumber(const char* text, long* value) {
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  size_t digits = strspn(p, "0123456789");
  if (digits < 1 || digits > 9 || p[digits] != 0) return 0;
  *value = strtol(text, NULL, 10);
  return 1;
}

// The three groups of the data: n (digits compared), the second group, and the
// BIN list. 0 when a group is absent.
static int ReadBinData(char* second, int secondSize, int* n, char* bins, int binsSize) {
  char data[BIN_DATA_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  char nText[8];
  if (GetDollarField(data, 0, nText, sizeof nText) == NULL) return 0;
  if (GetDollarField(data, 1, second, secondSize) == NULL) return 0;
  if (GetDollarField(data, 2, bins, binsSize) == NULL) return 0;
  *n = atoi(nText);
  return 1;
}

// 1 when there is no BIN list or the card is in it.
static int CardInBinList(const char* bins, int n) {
  return strcmp(bins, kNoList) == 0 || FindCardBinInList(bins, n) != -1 ? 1 : 0;
}

static void StoreAmount12(const char* digits) {
  char padded[AMOUNT_DIGITS + 1];
  snprintf(padded, sizeof padded, "%.12s", digits);
  PadZerosLeft(padded, AMOUNT_DIGITS);
  memset(g_TranObj.IsoFields.szAmount, 0, sizeof g_TranObj.IsoFields.szAmount);
  memcpy(g_TranObj.IsoFields.szAmount, padded, AMOUNT_DIGITS);
}

static int s_lastAmountLine = 1;  // where the amount list opens

int SelectAmountByCardBin(void) {
  char amounts[BIN_DATA_SIZE], bins[BIN_DATA_SIZE];
  int n = 0;
  if (!ReadBinData(amounts, sizeof amounts, &n, bins, sizeof bins)) return 0;
  char pText[8];
  long pairs = 0;
  if (GetStarField(amounts, 0, pText, sizeof pText) == NULL || !ReadWholeNumber(pText, &pairs)) return 0;
  if (pairs < 1 || pairs > PAIRS_MAX) return 0;
  // The cards of the list (or every card without a list) take the even items.
  int even = CardInBinList(bins, n);
  char values[PAIRS_MAX][AMOUNT_DIGITS + 2];
  char lines[PAIRS_MAX][LINE_SIZE];
  const char* items[PAIRS_MAX];
  for (int i = 1; i <= pairs; ++i) {
    char* value = values[i - 1];
    if (GetStarField(amounts, even ? 2 * i : 2 * i - 1, value, AMOUNT_DIGITS + 2) == NULL) return 0;
    if (!IsAmountText(value)) return 0;
    snprintf(lines[i - 1], LINE_SIZE, "%s ریال", FormatAmountCommas(value));
    items[i - 1] = lines[i - 1];
  }
  int chosen = ListSelectMenu("مبلغ را انتخاب کنید", NULL, items, (int)pairs, s_lastAmountLine, 1, 1);
  if (chosen < 1 || chosen > pairs) return 0;
  s_lastAmountLine = chosen;
  StoreAmount12(values[chosen - 1]);
  return 1;
}

int ApplyCardBinDiscount(void) {
  memset(g_TranObj.szOrigAmount, 0, sizeof g_TranObj.szOrigAmount);
  memcpy(g_TranObj.szOrigAmount, g_TranObj.IsoFields.szAmount,
         strnlen(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.szOrigAmount - 1));
  char percentText[BIN_DATA_SIZE], bins[BIN_DATA_SIZE];
  int n = 0;
  if (!ReadBinData(percentText, sizeof percentText, &n, bins, sizeof bins)) return 0;
  if (!CardInBinList(bins, n)) return 0;
  long percent = 0;
  if (!ReadWholeNumber(percentText, &percent) || percent < 0 || percent > PERCENT_MAX) return 0;
  // An empty amount reads as zero; anything but digits is no amount.
  const char* field4 = g_TranObj.IsoFields.szAmount;
  if (field4[0] != 0 && !IsAmountText(field4)) return 0;
  int64_t a = strtoll(field4, NULL, 10);
  int64_t discounted = a - (a / 100) * percent;
  char text[24];
  snprintf(text, sizeof text, "%lld", (long long)discounted);
  StoreAmount12(text);
  return 1;
}
