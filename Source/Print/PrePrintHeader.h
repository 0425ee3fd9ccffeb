// The header block of the customer receipt, printed ahead of the reply by the
// pre-print worker while the request is online.
#pragma once

#include "TranObj.h"

// Prints the customer header of the transaction in tran (its TransType, card and
// identifiers). tran is the worker's own copy of the current record.
// Not printed yet: returns without printing.
void PrePrintCustomerHeader(const TranObj* tran);
