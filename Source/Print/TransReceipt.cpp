// The transaction receipt: not printed yet. PrintTransReceipt is in place for its
// callers and returns at once, printing nothing.
#include "TransReceipt.h"

void PrintTransReceipt(uint8_t result) { (void)result; }
