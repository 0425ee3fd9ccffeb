// Journal maintenance built on the record files: emptying the journal and the
// last-ticket file, the journal's record count, the trace number seeded from the
// last journal record, and the scans by shift and by terminal series.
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
