// Reprints: an approved transaction of the journal printed again as a duplicate,
// found by its trace number, its reference number, or as the newest one. The
// record found is read into g_TranObj (the current transaction is overwritten).
#pragma once

#include <stdint.h>

#include "ReportLayouts.h"
#include "TranObj.h"

// The reprint searches write their title into m_szNameOfReport (ReportLayouts.h).

// Results of the searches: the entry screen's result (time-out, cancel) is
// handed back as it is.

#define REPRINT_PRINTED 0
#define REPRINT_NOT_FOUND 1

// Asks for a trace number (1 to 6 digits, padded with '0' to 6) over
// GetTrace.png and reprints the first approved journal record whose field 11
// equals it. An empty journal or no match: message kind 20 for 1 s.
int ReprintByTrace(void);
// The same with a reference number (1 to 15 digits over GetRRN.png), compared
// with field 37 exactly as entered.
int ReprintByRRN(void);
// Reprints the newest approved purchase, voucher, bill, top-up or club purchase
// of the journal. An empty journal: message kind 20 titled "چاپ آخرین تراکنش";
// none approved: Error_Found.png for 1 s.
int ReprintLastTrans(void);

// Prints the record in g_TranObj as a duplicate of type `type` (ReprintRecord).
void ReprintTransReceipt(int32_t type);
// Prints tran as a duplicate: header, "<type>-رسید مجدد", the terminal number
// the transaction was made with, card reader code, shift, card, then the
// answered body with the record's own date and no charge PIN, or the failed
// tail (which ends the printout); footers, call-centre line, logo. Never writes
// the last-ticket file.
void ReprintRecord(const TranObj* tran, int32_t type);
