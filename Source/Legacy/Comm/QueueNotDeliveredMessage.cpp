// The message shown when a queued reversal or advice could not be delivered
// before a new request (earlier release): the error picture alone, no title or
// text; the request is not sent.
#include "MessageScreens.h"
#include "OnlineProc.h"

void ShowQueueNotDeliveredMessage(void) { UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000); }
