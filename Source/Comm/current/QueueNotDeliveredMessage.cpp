// The message shown when a queued reversal or advice could not be delivered
// before a new request: the request is not sent.
#include "MessageScreens.h"
#include "OnlineProc.h"

void ShowQueueNotDeliveredMessage(void) { UiShowMessage(MSG_ERROR, "در حال پردازش", "ارتباط قطع شد", NULL, 1000); }
