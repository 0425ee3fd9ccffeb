// The market screens of the sale algorithms: the market data unpacked from the
// organisation data into the MARKET keys, the shop and price lists, and the
// amount of a market sale (listed and confirmed, or typed; in one mode times a
// count).
#include "MarketScreens.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "AmountFormat.h"
#include "Dialogs.h"
#include "FieldExtract.h"
#include "InputScreens.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "StrUtil.h"
#include "TranObj.h"
#include "Utf8Cut.h"
#include "VisualText.h"
#include "config.h"
#include "config_batch.h"

#define MARKET_LIST_MAX 10    // MARKET._1 .. MARKET._10
#define MARKET_NAME_READ 300  // a shop name: 74 characters of up to 4 bytes
#define MARKET_LINE_SIZE 320  // a list line
#define AMOUNT_DIGITS 12      // field 4
#define AMOUNT_WORK 24        // an amount while it is worked out (a product has up to 15 digits)
#define MARKET_DATA_SIZE 500  // SALE_ALGORITHM.DATA1 as market data
#define ALG_DATA_SIZE 501     // SALE_ALGORITHM.DATA1 or DATA2 as sale identifier data
#define ALG_DATA_SPLIT 40     // above this full length DATA1 continues in DATA2
#define COUNT_DIGITS 3        // the count of mode 1
#define BAD_DATA_MS 9000

static const char kOther[] = "سایر";
static const char kRial[] = "ریال";
static const char kPurchase[] = "خرید";

// ---------------------------------------------------------------------------
// Helpers

// 1 when text is 1 to 12 decimal digits.
static int IsAmountText(const char* text) { return IsDigitText(text, 1, AMOUNT_DIGITS); }

// szMarketName := text, at most 49 bytes: a longer name would run over the
// campaign words and the Sheba index that follow it in the record.
static void SetMarketName(const char* text) {
  char name[sizeof g_TranObj.szMarketName + 4];
  snprintf(name, sizeof name, "%s", text);
  Utf8CutToFit(name, sizeof g_TranObj.szMarketName - 1);
  memset(g_TranObj.szMarketName, 0, sizeof g_TranObj.szMarketName);
  memcpy(g_TranObj.szMarketName, name, strlen(name));
}

// The number of listed entries a MARKET count key names, 0 to 10.
static int MarketCount(const char* key) {
  char value[8];
  memset(value, 0, sizeof value);
  GetCfgData(key, value, sizeof value);
  long n = strtol(value, NULL, 10);
  if (n < 0) return 0;
  return n > MARKET_LIST_MAX ? MARKET_LIST_MAX : (int)n;
}

// MARKET._n.AMOUNT, 12 bytes at most, into amount (13 bytes).
static void ReadMarketAmount(int n, char* amount) {
  memset(amount, 0, AMOUNT_DIGITS + 1);
  GetCfgData(ConfigPath("MARKET._%d.AMOUNT", n), amount, AMOUNT_DIGITS + 1);
}

// "%s ریال" of the amount grouped by ','.
static void PriceLine(const char* amount, char* line, size_t size) {
  snprintf(line, size, "%s %s", FormatAmountCommas(amount), kRial);
}

typedef struct MarketList {
  char lines[MARKET_LIST_MAX + 1][MARKET_LINE_SIZE];
  const char* items[MARKET_LIST_MAX + 1];
  int count;   // entries from the configuration
  int listed;  // lines shown (the entries, then "سایر")
} MarketList;

// The lines of count entries: prices ("%s ریال") or shop names, then "سایر".
static void BuildMarketList(MarketList* list, int count, int prices, int withOther) {
  list->count = count;
  for (int n = 1; n <= count; ++n) {
    char* line = list->lines[n - 1];
    if (prices) {
      char amount[AMOUNT_DIGITS + 1];
      ReadMarketAmount(n, amount);
      PriceLine(amount, line, MARKET_LINE_SIZE);
    } else {
      memset(line, 0, MARKET_LINE_SIZE);
      GetCfgData(ConfigPath("MARKET._%d.NAME", n), line, MARKET_NAME_READ);
      // The screen draws a line of at most BIDI_MAX_BYTES bytes (a longer one not
      // at all), and a row shows far fewer: a long name is shown by its start.
      Utf8CutToFit(line, BIDI_MAX_BYTES);
    }
    list->items[n - 1] = line;
  }
  list->listed = count;
  if (withOther) {
    snprintf(list->lines[count], MARKET_LINE_SIZE, "%s", kOther);
    list->items[count] = list->lines[count];
    list->listed++;
  }
}

// ---------------------------------------------------------------------------
// Market data

int LoadSaleIdFromAlgData(void) {
  PutCfgData("SALE_ID._1.STATUS", "1", 1);
  char len[8];
  memset(len, 0, sizeof len);
  GetCfgData("SALE_ALGORITHM.FULLLEN", len, sizeof len);
  int fullLen = atoi(len);
  if (fullLen <= 0) return 1;
  char data[2 * ALG_DATA_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, ALG_DATA_SIZE);
  if (fullLen > ALG_DATA_SPLIT) {
    size_t used = strlen(data);
    GetCfgData("SALE_ALGORITHM.DATA2", data + used, (int)(sizeof data - used));
  }
  char id[sizeof data];
  memset(id, 0, sizeof id);
  GetStarField(data, 0, id, sizeof id);
  printf("szTempID=%s \n", id);
  CfgBatchBegin();
  PutCfgData("SALE_ID._1.NAME", id, (int)strlen(id));
  PutCfgData("SALE_ID._1.STATUS", "0", 1);
  CfgBatchCommit();
  return 1;
}

int ManageMarketMenu(void) {
  printf("ManageMarketMenu ");
  char data[MARKET_DATA_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  printf("DATA1:%s   \n", data);
  char item[16];
  long count = 0;
  if (GetStarField(data, 0, item, sizeof item) != NULL) count = strtol(item, NULL, 10);
  if (count > 999999 || count < -99999) count = count < 0 ? -99999 : 999999;
  printf("COUNT_AMOUNT:%ld   \n", count);
  char countText[12];
  snprintf(countText, sizeof countText, "%ld", count);

  // Every price is checked before any is stored: bad data leaves the list as it was.
  char amounts[MARKET_LIST_MAX][AMOUNT_DIGITS + 2];
  int ok = count >= 1 && count <= MARKET_LIST_MAX;
  for (int k = 1; ok && k <= count; ++k)
    ok = GetStarField(data, k, amounts[k - 1], sizeof amounts[k - 1]) != NULL && IsAmountText(amounts[k - 1]);
  if (!ok) {
    PutCfgData("MARKET.COUNT_AMOUNT", countText, (int)strlen(countText));
    UiShowMessage(MSG_WARNING, "پیغام سیستم", "دیتای دریافتی دارای اشکال است", NULL, BAD_DATA_MS);
    return 0;
  }
  CfgBatchBegin();
  PutCfgData("MARKET.COUNT_AMOUNT", countText, (int)strlen(countText));
  for (int k = 1; k <= count; ++k)
    PutCfgData(ConfigPath("MARKET._%d.AMOUNT", k), amounts[k - 1], (int)strlen(amounts[k - 1]));
  CfgBatchCommit();
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

static int s_lastMarketLine = 1;  // where the market name list opens

int SelectMarketItem(char* amount, int withOther, int kind) {
  if (kind != 1 && kind != 2) return 22;
  MarketList list;
  BuildMarketList(&list, MarketCount(kind == 1 ? "MARKET.COUNT_AMOUNT" : "MARKET.COUNT_ID"), kind == 1, withOther);
  int chosen = ListSelectMenu(kind == 1 ? "انتخاب مبلغ" : "انتخاب شناسه", NULL, list.items, list.listed, 1, 1, 1);
  if (chosen < 1 || chosen > list.listed) return 22;
  if (chosen > list.count) {
    SetMarketName(kOther);
    memset(amount, 0, AMOUNT_DIGITS + 1);
    return 1;
  }
  if (kind == 1)
    ReadMarketAmount(chosen, amount);
  else
    SetMarketName(list.lines[chosen - 1]);
  printf("market name:%s \n", g_TranObj.szMarketName);
  return 0;
}

int SelectMarketName(char* amount, int mode, int withOther) {
  MarketList list;
  BuildMarketList(&list, MarketCount("MARKET.COUNT_AMOUNT"), mode == 5, withOther);
  int chosen = ListSelectMenu("نام مارکت", NULL, list.items, list.listed, s_lastMarketLine, 1, 1);
  if (chosen < 1 || chosen > list.listed) {
    s_lastMarketLine = 1;
    return 22;
  }
  s_lastMarketLine = chosen;
  if (chosen > list.count) {
    SetMarketName(kOther);
    memset(amount, 0, AMOUNT_DIGITS + 1);
    return 1;
  }
  ReadMarketAmount(chosen, amount);
  SetMarketName(list.lines[chosen - 1]);
  if (mode == 3) {
    // The shop is chosen; its amount is typed.
    memset(amount, 0, AMOUNT_DIGITS + 1);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Amounts

// The typed amount: 27 when it begins with '0' (tested first: the entry screen
// refuses such an amount too), 25 when the entry was not accepted, else 0.
static int EnterMarketAmount(char* amount) {
  memset(amount, 0, AMOUNT_DIGITS + 1);
  EntryResult r = UiGetAmount(kPurchase, "مبلغ به ریال", 1, AMOUNT_DIGITS, amount);
  if (amount[0] == '0') return 27;
  if (r != ENTRY_OK) return 25;
  return 0;
}

// The last steps of every market amount: 27 for an amount beginning with '0', a
// listed price confirmed (25 otherwise), 72 for an amount of 12 significant digits
// or more (field 4 is left alone), else field 4 := the amount over 12 '0' and 0.
static int StoreMarketAmount(const char* amount, int listed) {
  if (amount[0] == '0') return 27;
  size_t len = strnlen(amount, AMOUNT_WORK);
  for (size_t i = 0; i < len; ++i)
    if (amount[i] < '0' || amount[i] > '9') return 25;
  if (len == 0) return 25;
  if (listed) {
    char line[64];
    snprintf(line, sizeof line, "مبلغ %s %s", FormatAmountCommas(amount), kRial);
    if (UiAskYesNo(kPurchase, line, NULL, "خیر", "بلی", 1) != 1) return 25;
  }
  char padded[AMOUNT_WORK];
  snprintf(padded, sizeof padded, "%s", amount);
  PadZerosLeft(padded, AMOUNT_DIGITS);
  printf("amount:%s , g_TranObj.szMarketName:%s \n", padded, g_TranObj.szMarketName);
  if (len >= AMOUNT_DIGITS) return 72;
  memset(g_TranObj.IsoFields.szAmount, 0, sizeof g_TranObj.IsoFields.szAmount);
  memcpy(g_TranObj.IsoFields.szAmount, padded, AMOUNT_DIGITS);
  return 0;
}

int GetAmount_Market_Alg56(int withOther) {
  printf(" GetAmount_Market_Alg56 ");
  char amount[AMOUNT_WORK];
  memset(amount, 0, sizeof amount);
  int typed;
  int r = SelectMarketItem(amount, withOther, 2);
  if (r == 1) {
    typed = 1;  // another shop: its amount is typed
  } else if (r == 0) {
    r = SelectMarketItem(amount, withOther, 1);
    if (r != 0 && r != 1) return 25;
    typed = r == 1;
  } else {
    return 25;
  }
  if (typed) {
    int e = EnterMarketAmount(amount);
    if (e != 0) return e;
  }
  return StoreMarketAmount(amount, !typed);
}

int GetMarketAmount(int getAmount, int tip, int mode, int withOther) {
  printf("bIsGetAmount:%d , bIsTip:%d , ret_Market:%d \n", getAmount, tip, mode);
  if (getAmount == 0) return 0;
  char amount[AMOUNT_WORK];
  memset(amount, 0, sizeof amount);
  int r = SelectMarketName(amount, mode, withOther);
  if (r != 0 && r != 1) return 25;
  int typed = r == 1;
  if (typed) {
    int e = EnterMarketAmount(amount);
    if (e != 0) return e;
  }
  if (mode == 1) {
    char count[COUNT_DIGITS + 1];
    memset(count, 0, sizeof count);
    if (UiGetInput(kPurchase, "تعداد  را وارد کنید", NULL, 1, 0, 1, COUNT_DIGITS, count) != ENTRY_OK) return 25;
    if (!IsAmountText(amount)) return 25;
    // 12 digits times 3 fit in 64 bits; the result is checked before it is stored.
    int64_t product = (int64_t)strtoll(amount, NULL, 10) * (int64_t)strtoll(count, NULL, 10);
    snprintf(amount, sizeof amount, "%lld", (long long)product);
  }
  return StoreMarketAmount(amount, !typed);
}
