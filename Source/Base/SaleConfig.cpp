// Sale algorithm and market settings: the algorithm tests, the market mode, the
// extra-data flag of the transaction record and the "-1" result code.
#include "SaleConfig.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "TranObj.h"
#include "config.h"

// Offsets of reserved bytes of the transaction record used here.
#define TRAN_EXTRA_DATA_FLAG 2806
#define TRAN_EXTRA_DATA_MARK 2733
#define TRAN_ALG43_MARK 2490
#define TRAN_SALE_ID_TEXT 637

// The buffer starts as zeros, so a key that leaves it untouched reads as 0. The size passed may
// not exceed the 8 bytes of buf; the callers here use 3 and 6.
static int ReadSmallNumber(const char* key, int size) {
  char buf[8];
  memset(buf, 0, sizeof buf);
  GetCfgData(key, buf, size);
  return atoi(buf);
}

static int SaleAlgorithm(void) { return ReadSmallNumber("SALE_ALGORITHM.NO", 3); }

int IsSaleAlg43Active(void) { return ReadSmallNumber("SALE_TYPE.STATUS", 3) == 1 && SaleAlgorithm() == 43 ? 1 : 0; }

int IsSaleAlg56Or46(void) {
  int alg = SaleAlgorithm();
  return alg == 56 || alg == 46 ? 1 : 0;
}

int IsSaleAlg50(void) { return SaleAlgorithm() == 50 ? 1 : 0; }
int IsSaleAlg53(void) { return SaleAlgorithm() == 53 ? 1 : 0; }

// Gives 0 when the market is off or the algorithm is not 47, 48 or 56. Algorithm 47 gives 1 or 2
// by GETCOUNT. For 48 and 56, FIXID other than 1 gives 5, FIXID alone gives 3, and both fixed give
// 4 for 48 but 6 for 56.
int GetMarketMode(void) {
  int nid = SaleAlgorithm();
  printf("nid:%d \n", nid);
  int status = ReadSmallNumber("MARKET.STATUS", 6);
  int getCount = ReadSmallNumber("MARKET.GETCOUNT", 6);
  int fixId = ReadSmallNumber("MARKET.FIXID", 6);
  int fixAmount = ReadSmallNumber("MARKET.FIXAMOUNT", 6);
  if (status != 1) return 0;
  if (nid == 47) return getCount == 1 ? 1 : 2;
  if (nid == 48 || nid == 56) {
    if (fixId != 1) return 5;
    if (fixAmount == 1) return nid == 48 ? 4 : 6;
    return 3;
  }
  return 0;
}

void SetTranExtraDataFlag(void) {
  uint8_t* rec = (uint8_t*)&g_TranObj;
  int alg = SaleAlgorithm();
  int saleIdAlg = alg == 22 || alg == 38 || alg == 28 || alg == 52 || alg == 11 || alg == 54;
  int on = rec[TRAN_EXTRA_DATA_MARK] != 0 || g_TranObj.bRefund != 0 || (rec[TRAN_ALG43_MARK] != 0 && alg == 43) ||
           (rec[TRAN_SALE_ID_TEXT] != 0 && saleIdAlg);
  rec[TRAN_EXTRA_DATA_FLAG] = on ? 1 : 0;
}

// Exactly two bytes: the member has no room for a terminator, and a third byte would land in the
// reserved bytes after it.
void SetResultCodeMinusOne(void) { memcpy(g_TranObj.szResultCode, "-1", 2); }
