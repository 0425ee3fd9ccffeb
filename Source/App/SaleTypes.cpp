// Sale types of the terminal: SALE_TYPE.STATUS as a decimal number (absent or
// empty reads 0), alone or with the sale algorithm. Most tests are gated by
// bSaleType of the current transaction.
#include "SaleTypes.h"

#include <stdlib.h>
#include <string.h>

#include "TranObj.h"
#include "config.h"

// SALE_TYPE.STATUS read as text into 6 bytes.
static int SaleTypeStatus(void) {
  char buf[6];
  memset(buf, 0, sizeof buf);
  GetCfgData("SALE_TYPE.STATUS", buf, sizeof buf);
  return atoi(buf);
}

int GetSaleAlgorithmNo(void) {
  char buf[3];
  memset(buf, 0, sizeof buf);
  GetCfgData("SALE_ALGORITHM.NO", buf, sizeof buf);
  return atoi(buf);
}

// A gated test: the sale type counts only while the transaction carries the gate.
static int GatedSaleType(int status) { return g_TranObj.bSaleType != 0 && SaleTypeStatus() == status ? 1 : 0; }

int IsSaleType1(void) { return SaleTypeStatus() == 1 ? 1 : 0; }
int IsSaleType2(void) { return GatedSaleType(2); }
int IsSaleType3(void) { return GatedSaleType(3); }
int IsSaleType4(void) { return GatedSaleType(4); }
int IsSaleType5(void) { return GatedSaleType(5); }
int IsSaleType6(void) { return GatedSaleType(6); }
int IsSaleType7(void) { return GatedSaleType(7); }

int IsSaleType8Alg6(void) { return SaleTypeStatus() == 8 && GetSaleAlgorithmNo() == 6 ? 1 : 0; }

int IsSaleType8Alg40(void) { return GatedSaleType(8) && GetSaleAlgorithmNo() == 40 ? 1 : 0; }

int IsSaleAlg38Flag(void) { return GetSaleAlgorithmNo() == 38 && g_TranObj.bPayIdAlg54 != 0 ? 1 : 0; }

int CheckSaleTypePredial(void) {
  if (!GatedSaleType(8) || GetSaleAlgorithmNo() != 5) return 0;
  PutCfgData("TRANSACTION.PREDIAL", "N", 1);
  return 1;
}
