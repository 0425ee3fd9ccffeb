// After a terminal management exchange (this release): the operation advances
// the trace number itself, a parameter download beeps, a Sheba list shows the
// approval with its beeps.
#include "TmsOutcome.h"

#include "MessageScreens.h"
#include "StoreForward.h"
#include "keypad.h"

void TmsAdvanceTraceAfterExchange(void) { IncreaseTraceNo(); }

void TmsParamSuccessBeeps(void) {
  const unsigned int tones[4] = {4000, 3000, 4000, 3000};
  for (unsigned int hz : tones) beep(hz, 140);
}

void TmsShebaSuccessMessage(void) { UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 3000); }
