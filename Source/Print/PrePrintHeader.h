// The header block of the customer receipt, printed ahead of the reply by the
// pre-print worker while the request is online.
#pragma once

#include "TranObj.h"

// Prints the customer header of the transaction in tran (its TransType, card and
// identifiers) and sets g_PrePrintFlag, so that the customer copy does not print
// it again. tran is the worker's own copy of the current record: the header is
// drawn from it alone.
void PrePrintCustomerHeader(const TranObj* tran);
