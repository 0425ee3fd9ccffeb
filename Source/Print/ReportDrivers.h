// Report drivers: walk the journal (TRANSACTION.DB) record by record into
// g_TranObj, choose the records of a report, count and sum them, and hand rows
// and totals to the report layouts as they are found. No list of records is kept
// in memory, so a report's length is bounded by nothing but the journal. They
// overwrite g_TranObj, so they run only between transactions (from the menus).
//
// Each driver writes its title into m_szNameOfReport first. Amounts are parsed
// and summed in 64 bits. Refund mode (SALE_TYPE.STATUS 1): a purchase marked
// bRefund counts as a refund. Cancel on the merchant or a date question ends a
// driver without printing; a cancelled shift question only drops the shift
// filter. An empty report shows the "nothing found" message (kind 20, 1 s).
#pragma once

// The summary of the whole journal (approved records, up to the first record of
// an unknown type) with today's date and time. 1 printed, 0 nothing counted (the
// message shown unless quiet).
int PrintSummaryReport(int quiet);
// The cash-desk totals between two dates (merchant, shift and date questions).
void PrintTotalWithDate(void);
// Column lists of the purchases between two dates: trace, time and amount; or
// reference and amount. A date line before each new day, totals at the end.
void PrintColumnReportByTrace(void);
void PrintColumnReportByRRN(void);
// Every approved transaction between two dates, then the totals and the footer.
void PrintTransDateToDate(void);
// Walks the journal once, printing nothing and leaving g_TranObj alone; the
// cursor ends on the last record. Returns SHIFT.NO, or 0 for an empty journal.
int ScanShiftTotals(void);
// Today's Persian date as texts: day "%02d", month "%02d" (3 bytes each), year
// "%04d" (5 bytes).
void GetTodayJalali(char* day, char* month, char* year);
