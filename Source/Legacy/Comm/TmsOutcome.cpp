// After a terminal management exchange (earlier release): the manager menu
// advances the trace number, not the operation; a parameter download plays no
// beeps; a Sheba list shows the approval picture without its melody.
#include "TmsOutcome.h"

#include <stddef.h>

#include "MessageScreens.h"

void TmsAdvanceTraceAfterExchange(void) {}

void TmsParamSuccessBeeps(void) {}

void TmsShebaSuccessMessage(void) { UiShowMessage(MSG_TRANS_OK2, NULL, NULL, NULL, 3000); }
