// The sale identifiers of a terminal serving several merchants: the table of
// each merchant's sale algorithm and sale data in the organisation data, stored
// under MUlTIMERCHANT._k, and the active merchant's algorithm run on it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "FieldExtract.h"
#include "InputScreens.h"
#include "OrgSaleScreens.h"
#include "OrgSaleSteps.h"
#include "SaleIdChecks.h"
#include "StrUtil.h"
#include "TranObj.h"
#include "config.h"

#define SALE_TITLE "شناسه خرید"
#define SALE_PROMPT "لطفا شناسه را وارد کنید"
#define NATIONAL_CODE_PROMPT "لطفا کد ملی را وارد کنید"
#define DATA_PART_SIZE 500  // SALE_ALGORITHM.DATA1, and DATA2 when it continues it
#define SHORT_DATA_MAX 40   // SALE_ALGORITHM.FULLLEN up to this: DATA1 alone
#define ENTRY_SIZE 35
#define GROUP_SIZE (2 * DATA_PART_SIZE)
#define RELOAD_ALGORITHM 22  // the algorithm that loads this table

typedef int (*SaleIdCheck)(char* text);

typedef struct MerchantAlgorithm {
  int number;
  int maxLen;
  SaleIdCheck check;  // NULL: none
} MerchantAlgorithm;

static const MerchantAlgorithm kEntries[] = {
    {0, 18, NULL},
    {1, 17, CheckSaleIdAlg1},
    {2, 11, CheckSaleIdAlg2},
    {3, 18, CheckSaleIdAlg3},
    {4, 11, CheckSaleIdAlg4},
    {5, 17, CheckSaleIdAlg5},
    {6, 9, CheckSaleIdAlg6},
    {7, 15, CheckSaleIdAlg7},
    {10, 10, CheckSaleIdAlg10},
    {11, 13, CheckSaleIdAlg11},
    {24, 17, CheckSaleIdAlg42},
};

int ParseMultiMerchantData(const char* data, size_t size, MultiMerchantTable* out) {
  memset(out, 0, sizeof *out);
  if (data == NULL || size == 0) return 0;
  // A terminated copy of at most size bytes, so the walk never reads past them.
  char text[GROUP_SIZE + 1];
  size_t len = strnlen(data, size < GROUP_SIZE ? size : GROUP_SIZE);
  memcpy(text, data, len);
  text[len] = 0;
  char groups[2][GROUP_SIZE + 1];
  if (GetDollarField(text, 0, groups[0], sizeof groups[0]) == NULL) return 0;
  if (GetDollarField(text, 1, groups[1], sizeof groups[1]) == NULL) groups[1][0] = 0;
  char item[4];
  if (GetStarField(groups[0], 0, item, sizeof item) == NULL || !IsDigitText(item, 1, sizeof item - 1)) return 0;
  int count = atoi(item);
  if (count < 1 || count > MULTI_MERCHANT_MAX) return 0;
  for (int k = 1; k <= count; k++) {
    char alg[MULTI_MERCHANT_ALG_MAX + 2];
    if (GetStarField(groups[0], k, alg, sizeof alg) == NULL || !IsDigitText(alg, 1, MULTI_MERCHANT_ALG_MAX) ||
        atoi(alg) == RELOAD_ALGORITHM)
      return 0;
    memcpy(out->szAlg[k - 1], alg, strlen(alg) + 1);
    // Sale data past its 19 characters is cut; an absent item is empty.
    if (GetStarField(groups[1], k, out->szData[k - 1], sizeof out->szData[k - 1]) == NULL) out->szData[k - 1][0] = 0;
  }
  out->count = count;
  return 1;
}

// The organisation data: DATA1, followed by DATA2 when FULLLEN says it goes on.
static void ReadOrgData(char* data, size_t size) {
  char full[8];
  memset(full, 0, sizeof full);
  GetCfgData("SALE_ALGORITHM.FULLLEN", full, sizeof full);
  memset(data, 0, size);
  GetCfgData("SALE_ALGORITHM.DATA1", data, DATA_PART_SIZE);
  if (atoi(full) <= SHORT_DATA_MAX) return;
  size_t len = strlen(data);
  GetCfgData("SALE_ALGORITHM.DATA2", data + len, (int)(size - len < DATA_PART_SIZE ? size - len : DATA_PART_SIZE));
}

static void PutText(const char* key, const char* text) { PutCfgData(key, text, (int)strlen(text)); }

int LoadMultiMerchantSaleIds(void) {
  char data[GROUP_SIZE];
  ReadOrgData(data, sizeof data);
  MultiMerchantTable table;
  if (!ParseMultiMerchantData(data, sizeof data, &table)) return 0;
  for (int k = 1; k <= MULTI_MERCHANT_MAX; k++) {
    PutText(ConfigPath("MUlTIMERCHANT._%d.SALEID", k), k <= table.count ? table.szAlg[k - 1] : "");
    PutText(ConfigPath("MUlTIMERCHANT._%d.SALEDATA", k), k <= table.count ? table.szData[k - 1] : "");
  }
  int merchant = g_TranObj.nMerchantIndex;
  if (merchant < 1 || merchant > table.count) return 0;
  return GetSaleIdMultiMerchant(atoi(table.szAlg[merchant - 1]));
}

static void SetSaleIdText(const char* text) { snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%s", text); }

// An identifier of minLen to maxLen digits into szSaleId: 1 accepted.
static int AskSaleId(const char* prompt, int minLen, int maxLen) {
  char entry[ENTRY_SIZE];
  if (OrgEntry(SALE_TITLE, prompt, minLen, maxLen, entry) != ENTRY_OK) return 0;
  SetSaleIdText(entry);
  return 1;
}

int GetSaleIdMultiMerchant(int algorithm) {
  for (size_t i = 0; i < sizeof kEntries / sizeof kEntries[0]; i++) {
    const MerchantAlgorithm* e = &kEntries[i];
    if (e->number != algorithm) continue;
    if (!AskSaleId(SALE_PROMPT, 1, e->maxLen)) return 0;
    return e->check != NULL ? e->check(g_TranObj.szSaleId) : 1;
  }
  switch (algorithm) {
    case 8: {
      char data[MULTI_MERCHANT_DATA_MAX + 1];
      memset(data, 0, sizeof data);
      int merchant = g_TranObj.nMerchantIndex;
      if (merchant >= 1 && merchant <= MULTI_MERCHANT_MAX)
        GetCfgData(ConfigPath("MUlTIMERCHANT._%d.SALEDATA", merchant), data, sizeof data);
      SetSaleIdText(data);
      return 1;
    }
    case 9:
      memset(g_TranObj.szSaleId, 0, sizeof g_TranObj.szSaleId);
      GetCfgData("ACQS._1.HOST.TID", g_TranObj.szSaleId, sizeof g_TranObj.szSaleId);
      return 1;
    case 21: return GetInsuranceSaleId();
    // Loading the table again would run this merchant's algorithm again.
    case RELOAD_ALGORITHM: return 0;
    case 23: return AskSaleId(NATIONAL_CODE_PROMPT, 10, 10) && strlen(g_TranObj.szSaleId) == 10;
    default: return algorithm >= 0 ? 1 : 0;
  }
}
