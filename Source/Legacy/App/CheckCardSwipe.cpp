// The card check of the earlier release: no background connection for a cash-register sale.
// TRANSACTION.PCPOSMELDUF is read as a number; while it is non-zero an accepted card
// starts no background connection, at 0 TRANSACTION.PREDIAL decides.
#include "CardIntake.h"
#include "config.h"

int CheckCardSwipe(void) {
  int pcPosMelduf = GetCfgInt("TRANSACTION.PCPOSMELDUF");
  int r = ReadSwipedCard();
  if (r != 0) return r;
  if (pcPosMelduf == 0) StartCardPreDial();
  return 0;
}
