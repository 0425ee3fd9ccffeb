// The sale by identifier: what each sale algorithm (SALE_ALGORITHM.NO) asks the
// customer for or takes from the configuration as the identifier of a sale
// ("شناسه خرید"), and the check the identifier must pass. The identifier is left
// in szSaleId of g_TranObj.
#pragma once

// Asks for or builds the sale identifier of the configured algorithm. 1 when the
// identifier is in place or the algorithm needs none (also for a number outside
// 0-56, negative ones included); 0 when an entry was cancelled or timed out, a
// check failed, or the organisation screen gathered nothing. A refused sale leaves szSaleId as far as
// it was written; the checks that pad the identifier to their width leave it
// padded in szSaleId. Algorithm 29 checks its identifiers against the
// organisation code of the setting SALE_ALGORITHM.ALG29_ORGID (10 digits; else
// nothing is asked and the sale is refused).
int GetSaleIdByAlgorithm(void);

// Field 4 of g_TranObj from the payment identifier of a bill sale: its
// characters from the 8th on, followed by "000" when withThousands, right-aligned
// with '0' in 12 digits; 1 when stored. 0, with field 4 untouched, when the
// identifier has fewer than 8 characters, holds anything but digits or makes an
// amount of more than 11 significant digits (more than an amount can be).
int SetSaleAmountFromPayId(const char* payment, int withThousands);
