// The configuration success printout: not printed yet. PrintConfigSuccess is in
// place for the parameter download and returns at once, printing nothing.
#include "ConfigPrintout.h"

void PrintConfigSuccess(const char* oldTid, const char* oldMid) {
  (void)oldTid;
  (void)oldMid;
}
