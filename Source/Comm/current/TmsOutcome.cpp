// After a terminal management exchange (this release): the operation advances
// the trace number itself, a parameter download beeps, a Sheba list shows the
// approval with its beeps.
#include "TmsOutcome.h"

#include "BeepWorker.h"
#include "MessageScreens.h"
#include "StoreForward.h"

void TmsAdvanceTraceAfterExchange(void) { IncreaseTraceNo(); }

void TmsParamSuccessBeeps(void) { BeepTranOK(); }

void TmsShebaSuccessMessage(void) { UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 3000); }
