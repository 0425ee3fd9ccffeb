// The choosers of the purchase variants: lists built from the configuration,
// each line remembering the entry behind it, and what the chosen entry sets.
#include "MerchantSelect.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ConfigAccess.h"
#include "Dialogs.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "Utf8Cut.h"
#include "config.h"

#define RESULT_REFUSED 22

#define SHARE_LINES_MAX 10  // lines of the share list
#define SHARE_CHOICE_MAX 5  // shares a purchase can be split by
#define SHARE_NAME_BYTES 69
#define SALE_ID_LINES_MAX 15  // lines of the fixed identifier list (all choosable)
#define SALE_ID_NAME_BYTES 18
#define SALE_ID_LIST_BYTES 69
#define MERCHANT_SLOTS 8
#define MERCHANT_LIST_BYTES 49
#define MERCHANT_STORED_BYTES 40  // as the receipt header holds it
#define PARTNER_NAME_BYTES 69
#define READ_BYTES 256

// The value of key cut to max bytes into out (max + 1 bytes); 1 when the key
// holds a value that is not empty, else 0 (out empty).
static int ReadText(const char* key, char* out, size_t max) {
  char buf[READ_BYTES];
  memset(buf, 0, sizeof buf);
  int n = GetCfgData(key, buf, sizeof buf);
  Utf8CutToFit(buf, max < sizeof buf - 1 ? max : sizeof buf - 1);
  memcpy(out, buf, max + 1 <= sizeof buf ? max + 1 : sizeof buf);
  return n > 0 && buf[0] != 0;
}

// Copies text into a record field of size bytes, cut to size - 1 and zero-filled.
static void SetField(char* field, size_t size, const char* text) {
  size_t len = strnlen(text, size - 1);
  memcpy(field, text, len);
  memset(field + len, 0, size - len);
}

// A count read from key, clamped to 0 .. max.
static int ReadCount(const char* key, int max) {
  int n = GetCfgInt(key);
  if (n < 0) return 0;
  return n > max ? max : n;
}

// The share line preselected next time; back to 1 after no choice.
static int s_shareLine = 1;

int SelectTashimShare(void) {
  int count = ReadCount("TASHIM.COUNT", SHARE_LINES_MAX);
  char names[SHARE_LINES_MAX][SHARE_NAME_BYTES + 1];
  const char* items[SHARE_LINES_MAX];
  for (int n = 1; n <= count; n++) {
    ReadText(ConfigPath("TASHIM._%d.NAME", n), names[n - 1], SHARE_NAME_BYTES);
    items[n - 1] = names[n - 1];
  }
  DispCls();
  int chosen = ListSelectMenu("نام فروشگاه", NULL, items, count, s_shareLine, 1, 1);
  if (chosen < 1 || chosen > SHARE_CHOICE_MAX) {
    s_shareLine = 1;
    return RESULT_REFUSED;
  }
  s_shareLine = chosen;
  g_TranObj.nTashimIdx = chosen + (GetCfgInt("SALE_ALGORITHM.NO") == 52 ? 1 : 0);
  return 0;
}

int SaleIDFixMenu(char* dst) {
  printf("SaleIDFixMenu \n ");
  fflush(stdout);
  // The list runs one line past SALE_ID.COUNT (that line is empty unless
  // configured); only the lines that can be chosen are listed.
  int count = GetCfgInt("SALE_ID.COUNT");
  int lines = count < 0 ? 0 : count >= SALE_ID_LINES_MAX ? SALE_ID_LINES_MAX : count + 1;
  char names[SALE_ID_LINES_MAX][SALE_ID_LIST_BYTES + 1];
  const char* items[SALE_ID_LINES_MAX];
  for (int n = 1; n <= lines; n++) {
    ReadText(ConfigPath("SALE_ID._%d.NAME", n), names[n - 1], SALE_ID_LIST_BYTES);
    items[n - 1] = names[n - 1];
  }
  DispCls();
  int chosen = ListSelectMenu("خرید شناسه دار", NULL, items, lines, 1, 1, 1);
  if (chosen < 1 || chosen > lines) return RESULT_REFUSED;
  char name[SALE_ID_NAME_BYTES + 1];
  if (!ReadText(ConfigPath("SALE_ID._%d.NAME", chosen), name, SALE_ID_NAME_BYTES)) return RESULT_REFUSED;
  memcpy(dst, name, SALE_ID_NAME_SIZE);
  return 0;
}

int SelectActiveAccount(void) {
  int active = GetCfgInt("MUlTIMERCHANT.ENABLE_INDEX");
  int wanted = GetCfgInt("MUlTIMERCHANT.COUNT");
  char names[MERCHANT_SLOTS][MERCHANT_LIST_BYTES + 1];
  const char* items[MERCHANT_SLOTS];
  int entry[MERCHANT_SLOTS];  // the MUlTIMERCHANT index behind each line
  int listed = 0, start = 1;
  for (int n = 1; n <= MERCHANT_SLOTS && listed < wanted; n++) {
    if (GetCfgInt(ConfigPath("MUlTIMERCHANT._%d.STATUS", n)) == 0) continue;
    ReadText(ConfigPath("MUlTIMERCHANT._%d.NAME", n), names[listed], MERCHANT_LIST_BYTES);
    items[listed] = names[listed];
    entry[listed] = n;
    if (n == active) start = listed + 1;
    listed++;
  }
  DispCls();
  int chosen = ListSelectMenu("حساب فعال", NULL, items, listed, start, 1, 1);
  if (chosen < 1 || chosen > listed) return RESULT_REFUSED;

  int n = entry[chosen - 1];
  char tid[sizeof g_TranObj.IsoFields.szTermId];
  char mid[sizeof g_TranObj.IsoFields.szMerchantId];
  char name[MERCHANT_STORED_BYTES + 1];
  ReadText(ConfigPath("MUlTIMERCHANT._%d.TID", n), tid, sizeof tid - 1);
  ReadText(ConfigPath("MUlTIMERCHANT._%d.MID", n), mid, sizeof mid - 1);
  ReadText(ConfigPath("MUlTIMERCHANT._%d.NAME", n), name, MERCHANT_STORED_BYTES);
  g_TranObj.nMerchantIndex = n;
  SetField(g_TranObj.IsoFields.szTermId, sizeof g_TranObj.IsoFields.szTermId, tid);
  SetField(g_TranObj.IsoFields.szMerchantId, sizeof g_TranObj.IsoFields.szMerchantId, mid);
  SetField(g_TranObj.szStoreName, sizeof g_TranObj.szStoreName, name);
  PutCfgData("RECEIPT.HEADER.LN1", name, (int)strlen(name));
  SetCfgInt("MUlTIMERCHANT.ENABLE_INDEX", n);
  return 0;
}

int ConfirmSepahMerchant(int n) {
  char name[PARTNER_NAME_BYTES + 1];
  if (!ReadText(ConfigPath("SEPAH._%d.NAME", n), name, PARTNER_NAME_BYTES)) {
    UiShowMessage(MSG_WARNING, "پیغام سیستم", "مشخصات فروشگاه یافت نشد", NULL, 3000);
    return RESULT_REFUSED;
  }
  char tid[sizeof g_TranObj.IsoFields.szTermId];
  char mid[sizeof g_TranObj.IsoFields.szMerchantId];
  ReadText(ConfigPath("SEPAH._%d.TID", n), tid, sizeof tid - 1);
  ReadText(ConfigPath("SEPAH._%d.MID", n), mid, sizeof mid - 1);
  SetField(g_TranObj.IsoFields.szTermId, sizeof g_TranObj.IsoFields.szTermId, tid);
  SetField(g_TranObj.IsoFields.szMerchantId, sizeof g_TranObj.IsoFields.szMerchantId, mid);
  if (IsMultiMerchantOn()) {
    char header[MERCHANT_STORED_BYTES + 1];
    ReadText("MUlTIMERCHANT._1.NAME", header, MERCHANT_STORED_BYTES);
    PutCfgData("RECEIPT.HEADER.LN1", header, (int)strlen(header));
  }
  char nameLine[READ_BYTES], tidLine[64];
  snprintf(nameLine, sizeof nameLine, "%s=%s", "نام فروشگاه", name);
  snprintf(tidLine, sizeof tidLine, "%s=%s", "شماره ترمینال", tid);
  int answer = UiAskYesNo("اطلاعات فروشگاه را تایید کنید", nameLine, tidLine, "خیر", "بلی", 1);
  return answer == 1 ? 0 : RESULT_REFUSED;
}
