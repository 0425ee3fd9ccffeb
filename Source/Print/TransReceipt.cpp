// The transaction receipt.
#include "TransReceipt.h"

// Drawn by the receipt module.
void PrintTransReceipt(uint8_t result) { (void)result; }
