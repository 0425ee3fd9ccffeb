// Card-number tests of the sale algorithms: fixed prefixes, the club service's
// configured BINs and the BIN lists carried in the organisation data.
#include "MarketScreens.h"

#include <stdlib.h>
#include <string.h>

#include "FieldExtract.h"
#include "SaleTypes.h"
#include "TranObj.h"
#include "config.h"

#define KUZMIR_ALGORITHM 49
#define KUZMIR_BIN_MAX 15
#define BIN_LIST_ENTRY_MAX 10
#define BIN_COMPARE_MAX 10

static int CardStartsWith(const char* prefix) {
  size_t len = strlen(prefix);
  return len > 0 && strncmp(g_TranObj.IsoFields.szPan, prefix, len) == 0 ? 1 : 0;
}

int IsCardPrefix505801(void) {
  return CardStartsWith("50580113") || CardStartsWith("50580114") || CardStartsWith("50580115") ? 1 : 0;
}

int IsSepahServiceCard(void) { return CardStartsWith("58921064"); }

int IsCardPrefix58921040(void) { return CardStartsWith("58921040"); }

static int ReadDigit(const char* key) {
  char value[2];
  memset(value, 0, sizeof value);
  GetCfgData(key, value, sizeof value);
  return value[0] >= '0' && value[0] <= '9' ? value[0] - '0' : 0;
}

int CheckKuzmirCardBin(void) {
  if (GetSaleAlgorithmNo() != KUZMIR_ALGORITHM) return 0;
  int count = ReadDigit("KUZMIR.COUNT");
  for (int n = 1; n <= count; ++n) {
    char bin[KUZMIR_BIN_MAX + 1];
    memset(bin, 0, sizeof bin);
    GetCfgData(ConfigPath("KUZMIR._%d.CARDBIN", n), bin, sizeof bin);
    // An empty entry would match every card: it is no BIN at all.
    if (CardStartsWith(bin)) return 1;
  }
  return 2;
}

int FindCardBinInList(const char* list, int n) {
  if (list == NULL || n < 1 || n > BIN_COMPARE_MAX) return -1;
  const char* pan = g_TranObj.IsoFields.szPan;
  if (strnlen(pan, (size_t)n) < (size_t)n) return -1;
  char head[8];
  if (GetStarField(list, 0, head, sizeof head) == NULL) return -1;
  // The marker character, then the number of entries as one digit.
  if (strlen(head) != 2 || head[1] < '0' || head[1] > '9') return -1;
  int count = head[1] - '0';
  for (int i = 1; i <= count; ++i) {
    char entry[BIN_LIST_ENTRY_MAX + 1];
    if (GetStarField(list, i, entry, sizeof entry) == NULL) break;
    if (entry[0] != 0 && strncmp(entry, pan, (size_t)n) == 0) return i;
  }
  return -1;
}
