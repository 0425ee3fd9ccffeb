// The choice of the merchant whose records a report covers, on a terminal that
// serves several merchants (MUlTIMERCHANT.*).
#pragma once

// Lists the enabled merchants under "نام فروشگاه" and takes the one chosen:
// m_szTerminal := its terminal identifier and RECEIPT.HEADER.LN1 := its name
// (at most 40 bytes, never ending inside a UTF-8 character), so later receipts
// carry that name. 0 when a merchant was chosen; 22 when none was (Esc, time-out,
// or no merchant enabled), with m_szTerminal and LN1 untouched.
int SelectReportMerchant(void);
