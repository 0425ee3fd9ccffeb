// Journal maintenance built on the record files: emptying the journal and the
// last-ticket file, the journal's record count, the trace number seeded from the
// last journal record, the scans by shift and by terminal series, and the
// removal of the advice queue, the reversal queue and one terminal's records.
#pragma once

// Empties TRANSACTION.DB, then LASTTKT.DB.
void ClearTransAndLastTicket(void);
// Records in TRANSACTION.DB.
int GetTransCount(void);
// The trace number after the last journal record's (999999 is followed by 1), or 1
// when the journal is empty or unreadable. Reads into a record of its own: the
// current transaction record is never touched.
int GetNextTraceFromJournal(void);
// Start-up: a stored trace number of 0 is replaced by the one the journal gives.
void InitTraceNo(void);
// Journal records of shift `shift`; every record when shifts are off, 0 when the
// journal is empty.
int CountTransOfShift(int shift);
// The stored trace number; the 32-bit word at offset 108 of g_TranObj := 1 when it
// is 0, else 0.
int GetTraceNo(void);
// Terminal series from the first character of the serial number: 3, 5, 7 or 9,
// anything else 0.
int GetTerminalSeries(void);

// Empties CONF_ADVICE.DB; when it was empty already and show is non-zero, says so
// (message kind 20 titled "حذف تسویه", up to 1000 ms).
void DeleteSettlement(int show);
// Asks (confirmation picture 9) and on a yes empties REVERSAL.DB; when it was
// empty already and show is non-zero, says so (message kind 20, up to 1000 ms).
void DeleteReversal(int show);
// Deletes from TRANSACTION.DB and LASTTKT.DB every record of the selected terminal
// (VOUCHER.HOST.TID too when the main terminal is selected), each file in one
// pass that removes all of them or, when the file cannot be rewritten, none; an
// empty journal empties both files and says there is no transaction.
void DeleteTerminalTrans(void);
