// Release twin: see Source/Legacy
// The card check of the idle wait and of the wait for a card: read, resolve,
// refuse while terminal management never ran, then the background connection.
#include "CardIntake.h"
#include "config.h"

int CheckCardSwipe(void) {
  // Read as the cash-register link leaves it; this release takes no decision on it.
  char pcPosMelduf[3] = {0};
  GetCfgData("TRANSACTION.PCPOSMELDUF", pcPosMelduf, sizeof pcPosMelduf);
  int r = ReadSwipedCard();
  if (r != 0) return r;
  StartCardPreDial();
  return 0;
}
