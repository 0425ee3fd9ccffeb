// Sale types of the terminal: SALE_TYPE.STATUS as a decimal number (absent or
// empty reads 0).
#include "SaleTypes.h"

#include <stdlib.h>
#include <string.h>

#include "config.h"

// SALE_TYPE.STATUS read as text into 6 bytes.
static int SaleTypeStatus(void) {
  char buf[6];
  memset(buf, 0, sizeof buf);
  GetCfgData("SALE_TYPE.STATUS", buf, sizeof buf);
  return atoi(buf);
}

int IsSaleType1(void) { return SaleTypeStatus() == 1 ? 1 : 0; }
