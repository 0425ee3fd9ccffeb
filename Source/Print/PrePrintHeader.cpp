// The customer receipt header of the pre-print worker: not printed yet.
// PrePrintCustomerHeader is in place for the worker and returns at once, printing
// nothing.
#include "PrePrintHeader.h"

void PrePrintCustomerHeader(const TranObj* tran) { (void)tran; }
