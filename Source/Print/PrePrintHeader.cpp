// The customer receipt header of the pre-print worker.
#include "PrePrintHeader.h"

// Drawn by the receipt module.
void PrePrintCustomerHeader(const TranObj* tran) { (void)tran; }
