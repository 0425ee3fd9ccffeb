// The receipt of a transaction.
#pragma once

#include <stdint.h>

// Prints one copy of the receipt of g_TranObj for the online procedure's result.
// Not printed yet: returns without printing.
void PrintTransReceipt(uint8_t result);
