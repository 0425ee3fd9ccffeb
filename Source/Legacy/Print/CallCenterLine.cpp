// The earlier release has no call-centre key: its receipts and reports end with a fixed number.
#include "ReceiptHeader.h"

void PrintCallCenterLine(void) { PrintCallCenterNumber(CALL_CENTER_FIXED_NUMBER); }
