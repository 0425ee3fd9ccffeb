// The configuration success printout.
#include "ConfigPrintout.h"

// Drawn by the receipt module.
void PrintConfigSuccess(const char* oldTid, const char* oldMid) {
  (void)oldTid;
  (void)oldMid;
}
