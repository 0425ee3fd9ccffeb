// Store and forward: the reversal queue REVERSAL.DB, the advice queue
// CONF_ADVICE.DB and the journal TRANSACTION.DB as files of whole transaction
// records; appending to them, sending their first record, deleting it, and the
// trace number TRANSACTION.STAN of the next request.
#pragma once

#include "TranObj.h"

// Appends g_TranObj to the journal when TransType is a purchase, voucher, bill or
// top-up, field 0 is "0210" and the code "00"; otherwise nothing. 0, or 255 when
// the append failed.
int SaveTransData(void);
// Appends g_TranObj to REVERSAL.DB / CONF_ADVICE.DB: 0, or 255 on failure.
int SaveReversalTranData(void);
int SaveAdviceTranData(void);
// The same for a given record (the pending-transaction worker's own record).
int SaveTransDataOf(const TranObj* rec);
int SaveReversalTranDataOf(const TranObj* rec);
int SaveAdviceTranDataOf(const TranObj* rec);
// Every record is written through MakeStoredRecord: track 2, the PIN blocks and
// the voucher PIN never reach a file; the journal keeps the PAN masked.

// Empties REVERSAL.DB.
void ClearReversal(void);
// Removes from REVERSAL.DB every copy of one request: the records whose field 11
// and field 3 are the given ones (a usable reply answers exactly these; copies
// of other requests, such as the first attempt of a retried request sent with a
// new trace number, stay queued). The number removed, or -1 when the file could
// not be rewritten (nothing removed).
int RemoveReversalCopies(const char* traceNo, const char* procCode);
int RemoveReversalCopiesOf(const TranObj* rec);

// 1 when rec, as unpacked from its reply, is an approval the online procedure
// journals (purchase, voucher, bill or top-up, field 0 "0210", code "00"). Its reversal
// copy stays queued until RecordApprovedTransaction has made the outcome durable.
int IsJournalledApproval(const TranObj* rec);
// Makes an approval of g_TranObj durable, in the order a crash can always
// repair: the advice first, then the journal record, and only then its reversal
// copies (fields 11 and 3) leave REVERSAL.DB. 0 when all three are done; 255 when the advice could
// not be queued (nothing journalled, the reversal stays: the host's approval is
// reversed); 254 when the advice is queued but the journal append failed (the
// reversal stays, and the duplicate check restores the journal record from the
// advice before anything else is sent).
int RecordApprovedTransaction(void);

// Sends the first queued reversal. A first reversal the journal shows approved
// is dropped alone and the next one is checked in its place. 1 when nothing is
// queued, or it was delivered or all were dropped; 0 when not delivered.
// g_TranObj is kept. bIsDial is written to the diagnostics.
int ReversalTranProc(int bIsDial);

// Sends the first queued advice. 1 when nothing is queued, when it was delivered,
// or when it cannot be formed (an approval without field 37: dropped with one
// diagnostic line); 0 when not delivered, and 0 without sending anything while
// REVERSAL.DB holds a record. bStartLink 1 starts the connection worker first.
// g_TranObj is kept.
int VerifyTranProc(int bStartLink);
// The same with a work record of the caller's own: the queued advice is read
// into *work and sent from it (the pending-transaction worker passes its record,
// so g_TranObj is never touched).
int VerifyTranProcWith(TranObj* work, int bStartLink);

// 1 when the first queued reversal matches (fields 11, 4 and 3) a journal record
// (newest first) or a LASTTKT.DB record, or an advice still queued in
// CONF_ADVICE.DB: its approval was already made durable, so it must not be
// reversed. An approval found only as a queued advice (the program ended between
// the advice and the journal append) gets its journal record back from the
// advice. Else 0. Reads into its own work records.
int IsReversalInJournal(void);
// The duplicate check of the idle loop: when IsReversalInJournal, drops that
// first reversal only. 1 when it dropped one and nothing else is queued (a
// caller that empties the queue on 1 loses nothing), else 0.
int CheckStaleReversal(void);

// TRANSACTION.STAN + 1 (a stored 0 is first replaced by the journal's next trace
// number; 999999 is followed by 1) and - 1 (1 is preceded by 999999).
void IncreaseTraceNo(void);
void DecTraceNo(void);
