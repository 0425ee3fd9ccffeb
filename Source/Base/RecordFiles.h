// Record files: the journal of approved transactions, the advice and reversal
// queues and the last receipts, each a flat file of 9304-byte transaction record
// images back to back from offset 0 (no header, no separator). One state entry per
// file holds its stream, its length and record count at the last open and a cursor
// shared by every user of the file; one lock per file makes each operation atomic.
#pragma once

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>

enum JournalFile {
  JOURNAL_TRANSACTION = 0,
  JOURNAL_OFFLINE_VOUCHERS = 1,
  JOURNAL_CONF_ADVICE = 2,
  JOURNAL_LASTTKT = 3,
  JOURNAL_REVERSAL = 4,
};

#define JOURNAL_FILE_COUNT 5
#define JOURNAL_RECORD_SIZE 9304

// File names relative to the working directory, indexed by JournalFile; the sixth
// entry is the empty text.
extern const char* const REC_FILE_NAME[6];

typedef struct JournalState {
  FILE* stream;    // open stream of the file, or NULL
  int32_t size;    // file length in bytes found at the last open
  int32_t cursor;  // 0-based current record, shared by every user of the file
  int32_t count;   // whole records found at the last open
} JournalState;

extern JournalState g_JournalState[JOURNAL_FILE_COUNT];
// One plain (non-recursive) mutex per file; every public operation on file n holds
// mutex n for its whole run.
extern pthread_mutex_t g_JournalMutex[JOURNAL_FILE_COUNT];

// Start-up: state zeroed, every file reset (created when missing), then
// "DB size: c0 c1 c2 c3 c4" printed on standard output.
void Journal_Init(void);
// Reopens file n (created mode 0600 when missing); cursor := 0.
void Journal_Reset(int n);
// Empties file n and resets it, under one lock.
void Journal_Clear(int n);
int Journal_GetCount(int n);

// Cursor moves: the new cursor, or -1 (nothing to move to; cursor unchanged).
int Journal_MoveFirst(int n);
int Journal_MoveLast(int n);
int Journal_MoveNext(int n);
int Journal_MovePrev(int n);

// Copies the record at the cursor into buffer (9304 bytes); the cursor, or -1.
int Journal_ReadCurrent(int n, void* buffer);
// Appends one 9304-byte record and makes it durable (flushed and synced); the new
// count, or -1 with the file cut back to its earlier records.
int Journal_Insert(int n, const void* record);
// Removes record `index`, closing the gap; 1 when removed, 0 when nothing changed.
// The file is rewritten beside the old one and renamed over it, so a failed or
// interrupted delete leaves the file as it was.
int Journal_Delete(int n, int index);
// Decides whether a record (9304 bytes) is to be removed: non-zero to remove it.
typedef int (*JournalRecordTest)(const void* record, void* context);
// Removes every record of file n for which test(record, context) is non-zero, in
// one pass under one lock: the test sees each record once, in order, and the kept
// records are written once beside the file and renamed over it (or the file is cut
// when only trailing records go), so a failed or interrupted call leaves the file
// as it was or without all of them. The number removed, or -1 when the file could
// not be read or rewritten (nothing changed). The cursor ends where a walk from
// the first record deleting each match with Journal_Delete would leave it: on the
// last record when that is kept, one past the last kept record when it is removed;
// an empty file keeps its cursor.
int Journal_DeleteMatching(int n, JournalRecordTest test, void* context);
// (Re)opens the stream of file n with the stdio mode "ab+" or "rb+", recounts and
// cuts a trailing partial record. Takes no lock: callers hold mutex n.
void Journal_Open(int n, const char* mode);

// Prints "size Journal_Insert2 = <count of OFFLINE_VOUCHERS.DB> " and appends the
// text (strlen bytes) to file n as Journal_Insert appends a record.
int Journal_Insert2(int n, const char* text);
