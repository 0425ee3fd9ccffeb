// The earlier release has no card reader code: no printout has its line.
#include "ReceiptHeader.h"

void PrintCardReaderCodeLine(void) {}
