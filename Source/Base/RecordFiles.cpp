// Record files: fixed-size transaction record images in flat files, with a shared
// cursor and one lock per file. Every change reaches the disk before it is reported
// and none can leave a file that reads wrong after a crash: an append is synced and
// cut back when it fails, a delete rewrites the file beside the old one and renames
// it over, and a partial record left by an interrupted append is cut at every open.
//
// Reads go through one block per file: a walk in either direction fetches up to
// BLOCK_RECORDS records with one pread and serves the following reads from memory;
// a walk backwards also asks the kernel for the blocks it will read next, which
// its own read-ahead (forwards only) would not fetch. Every reopen, and so every
// change of the file, drops the block.
#include "RecordFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "durable.h"

const char* const REC_FILE_NAME[6] = {
    "TRANSACTION.DB", "OFFLINE_VOUCHERS.DB", "CONF_ADVICE.DB", "LASTTKT.DB", "REVERSAL.DB", "",
};

JournalState g_JournalState[JOURNAL_FILE_COUNT];
pthread_mutex_t g_JournalMutex[JOURNAL_FILE_COUNT] = {
    PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER,
    PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER,
};

// Records per block: about 600 kB, one pread.
#define BLOCK_RECORDS 64
#define BLOCK_BYTES ((size_t)BLOCK_RECORDS * JOURNAL_RECORD_SIZE)
// Records a backward walk has the kernel read ahead of the block it reads (about
// 9.5 MB), and how many it asks for at a time (about 2.4 MB): measured on a cold
// journal, this keeps a backward walk as fast as a forward read.
#define BACKWARD_AHEAD (16 * BLOCK_RECORDS)
#define BACKWARD_ADVICE (4 * BLOCK_RECORDS)

// The block of one file, under the file's mutex. A walk's first read fetches one
// record; each further step outside the block doubles the records fetched, up to
// a whole block, so a single look-up (the queues' first record, the journal's
// last) never reads more than its record.
typedef struct RecordBlock {
  unsigned char* data;  // BLOCK_BYTES, allocated at the first read of several records
  int32_t first;        // index of the first record held
  int32_t held;         // records held; 0 when the block holds nothing
  int32_t last;         // record read last, or -1
  int32_t step;         // direction of the walk: +1, -1, or 0 when none is seen
  int32_t window;       // records the last fetch asked for
  int32_t advised;      // lowest record a backward walk has asked the kernel for, or -1
} RecordBlock;

static RecordBlock g_Block[JOURNAL_FILE_COUNT];

static int ValidFile(int n) { return n >= 0 && n < JOURNAL_FILE_COUNT; }

static off_t RecordOffset(int32_t index) { return (off_t)index * JOURNAL_RECORD_SIZE; }

// Name of the file a delete writes before renaming it over file n.
static void TempName(int n, char* out, size_t size) { snprintf(out, size, "%s.tmp", REC_FILE_NAME[n]); }

// Opens a record file for stdio mode "ab+" (created mode 0600 when missing) or
// "rb+" (must exist).
static FILE* OpenStream(const char* name, const char* mode) {
  int flags = O_RDWR | O_CLOEXEC;
  if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  int fd;
  do {
    fd = open(name, flags, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return NULL;
  FILE* f = fdopen(fd, mode);
  if (!f) {
    close(fd);
    return NULL;
  }
  // Records move whole: one system call per record read or written, and no
  // read-ahead buffer to throw away at every seek.
  setvbuf(f, NULL, _IONBF, 0);
  return f;
}

// Makes a rename in the working directory durable.
static void SyncDirectory(void) {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Cuts file n by name to `records` whole records; 0 on success.
static int CutFile(int n, int32_t records) { return truncate(REC_FILE_NAME[n], RecordOffset(records)); }

static void CloseStream(JournalState* s) {
  if (s->stream) fclose(s->stream);
  s->stream = NULL;
}

// Forgets what the block of file n holds (its memory stays for the next walk).
static void DropBlock(int n) {
  RecordBlock* b = &g_Block[n];
  b->first = 0;
  b->held = 0;
  b->last = -1;
  b->step = 0;
  b->window = 0;
  b->advised = -1;
}

// The block memory of file n, allocated at its first use; NULL when none can be had.
// Page-aligned: the kernel copies from the page cache several times faster into a
// page-aligned buffer than into one a few bytes past a page start.
static unsigned char* BlockData(int n) {
  RecordBlock* b = &g_Block[n];
  void* data = NULL;
  if (!b->data && posix_memalign(&data, 4096, BLOCK_BYTES) == 0) b->data = (unsigned char*)data;
  return b->data;
}

// Reads up to `length` bytes at `offset`, going on after a partial read; the bytes
// read (fewer only at the end of the file or on an error).
static size_t ReadAt(int fd, void* buffer, size_t length, off_t offset) {
  size_t done = 0;
  while (done < length) {
    ssize_t r = pread(fd, (unsigned char*)buffer + done, length - done, offset + (off_t)done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += (size_t)r;
  }
  return done;
}

// Reads what the page cache holds of the range, without waiting for the disk: the
// bytes read, 0 when the first page is not in memory or the kernel cannot say
// (no RWF_NOWAIT).
static size_t ReadCachedAt(int fd, void* buffer, size_t length, off_t offset) {
#ifdef RWF_NOWAIT
  struct iovec part = {buffer, length};
  ssize_t r;
  do {
    r = preadv2(fd, &part, 1, offset, RWF_NOWAIT);
  } while (r < 0 && errno == EINTR);
  return r > 0 ? (size_t)r : 0;
#else
  (void)fd, (void)buffer, (void)length, (void)offset;
  return 0;
#endif
}

// Writes all `length` bytes; 1 on success.
static int WriteAll(int fd, const void* buffer, size_t length) {
  size_t done = 0;
  while (done < length) {
    ssize_t w = write(fd, (const unsigned char*)buffer + done, length - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return 0;
    done += (size_t)w;
  }
  return 1;
}

// A backward walk that has just fetched the block starting at `first`: keeps the
// kernel reading the records before it, up to BACKWARD_AHEAD records ahead, asked
// for BACKWARD_ADVICE records at a time, so that the blocks the walk reads next
// are on their way while this one is used. The kernel's own read-ahead only
// follows reads forwards.
static void AdviseBackward(int n, int fd, int32_t first) {
  RecordBlock* b = &g_Block[n];
  int32_t want = first > BACKWARD_AHEAD ? first - BACKWARD_AHEAD : 0;
  if (b->advised < 0 || b->advised > first) b->advised = first;
  if (b->advised - want < BACKWARD_ADVICE && !(want == 0 && b->advised > 0)) return;
  while (b->advised > want) {
    int32_t low = b->advised - BACKWARD_ADVICE > want ? b->advised - BACKWARD_ADVICE : want;
    posix_fadvise(fd, RecordOffset(low), RecordOffset(b->advised - low), POSIX_FADV_WILLNEED);
    b->advised = low;
  }
}

// Copies record `index` of file n (0 <= index < count, stream open) into out,
// from the block when it holds it, else after fetching it; 1 on success, 0 on a
// short read.
static int ReadRecordLocked(int n, int32_t index, void* out) {
  JournalState* s = &g_JournalState[n];
  RecordBlock* b = &g_Block[n];
  if (b->held > 0 && index >= b->first && index < b->first + b->held) {
    memcpy(out, b->data + (size_t)(index - b->first) * JOURNAL_RECORD_SIZE, JOURNAL_RECORD_SIZE);
    b->last = index;
    return 1;
  }
  int fd = fileno(s->stream);
  int32_t step = b->last < 0 ? 0 : index == b->last + 1 ? 1 : index == b->last - 1 ? -1 : 0;
  int32_t window = step == 0 ? 1 : step != b->step ? 2 : b->window * 2;
  if (window > BLOCK_RECORDS) window = BLOCK_RECORDS;
  if (step != b->step) b->advised = -1;  // a new walk
  b->step = step;
  b->window = window;
  b->last = index;
  int32_t first = step < 0 ? index - window + 1 : index;
  if (first < 0) first = 0;
  int32_t end = step < 0 ? index + 1 : index + window;
  if (end > s->count) end = s->count;
  unsigned char* data = end - first > 1 ? BlockData(n) : NULL;
  if (!data) {
    // One record: straight into the caller's buffer; the block keeps what it holds.
    return ReadAt(fd, out, JOURNAL_RECORD_SIZE, RecordOffset(index)) == JOURNAL_RECORD_SIZE;
  }
  size_t length = (size_t)(end - first) * JOURNAL_RECORD_SIZE;
  size_t got = 0;
  if (step < 0 && window == BLOCK_RECORDS) {
    // A backward walk over records in memory needs no read-ahead; one that has
    // met records on the disk keeps the kernel reading ahead to its end.
    if (b->advised < 0) got = ReadCachedAt(fd, data, length, RecordOffset(first));
    if (got < length) AdviseBackward(n, fd, first);
  }
  got += ReadAt(fd, data + got, length - got, RecordOffset(first) + (off_t)got);
  b->first = first;
  b->held = (int32_t)(got / JOURNAL_RECORD_SIZE);
  if (index >= first + b->held) return 0;
  memcpy(out, data + (size_t)(index - first) * JOURNAL_RECORD_SIZE, JOURNAL_RECORD_SIZE);
  return 1;
}

void Journal_Open(int n, const char* mode) {
  if (!ValidFile(n) || !mode) return;
  JournalState* s = &g_JournalState[n];
  DropBlock(n);
  CloseStream(s);
  FILE* f = OpenStream(REC_FILE_NAME[n], mode);
  if (!f) return;
  s->stream = f;
  struct stat st;
  if (fseeko(f, 0, SEEK_END) != 0 || fstat(fileno(f), &st) != 0) return;
  int64_t length = st.st_size;
  int64_t whole = length - length % JOURNAL_RECORD_SIZE;
  // A partial last record can only be the remains of an append that never
  // completed: cut it so every record stays at its place.
  if (whole != length && ftruncate(fileno(f), whole) == 0) length = whole;
  if (length > INT32_MAX) length = INT32_MAX;
  s->size = (int32_t)length;
  s->count = (int32_t)(whole / JOURNAL_RECORD_SIZE);
}

// Reset with mutex n held. A leftover temporary file of an interrupted delete is
// removed: the record file itself was never touched by it.
static void ResetLocked(int n) {
  char tmp[64];
  TempName(n, tmp, sizeof tmp);
  unlink(tmp);
  Journal_Open(n, "ab+");
  Journal_Open(n, "rb+");
  g_JournalState[n].cursor = 0;
}

void Journal_Reset(int n) {
  if (!ValidFile(n)) return;
  pthread_mutex_lock(&g_JournalMutex[n]);
  ResetLocked(n);
  pthread_mutex_unlock(&g_JournalMutex[n]);
}

void Journal_Clear(int n) {
  if (!ValidFile(n)) return;
  // One lock over the truncation and the reset: no other operation can see the
  // emptied file with the old count.
  pthread_mutex_lock(&g_JournalMutex[n]);
  int emptied = CutFile(n, 0) == 0;
  ResetLocked(n);
  if (emptied && g_JournalState[n].stream) fsync(fileno(g_JournalState[n].stream));
  if (emptied) sysDurableWriteDone(REC_FILE_NAME[n]);
  pthread_mutex_unlock(&g_JournalMutex[n]);
}

void Journal_Init(void) {
  for (int n = 0; n < JOURNAL_FILE_COUNT; n++) {
    pthread_mutex_lock(&g_JournalMutex[n]);
    CloseStream(&g_JournalState[n]);
    memset(&g_JournalState[n], 0, sizeof g_JournalState[n]);
    pthread_mutex_unlock(&g_JournalMutex[n]);
  }
  for (int n = 0; n < JOURNAL_FILE_COUNT; n++) Journal_Reset(n);
  printf("DB size: %d %d %d %d %d\n", Journal_GetCount(0), Journal_GetCount(1), Journal_GetCount(2),
         Journal_GetCount(3), Journal_GetCount(4));
  fflush(stdout);
}

int Journal_GetCount(int n) {
  if (!ValidFile(n)) return 0;
  pthread_mutex_lock(&g_JournalMutex[n]);
  int count = g_JournalState[n].count;
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return count;
}

// Cursor moves, one shape: `target` computes the new cursor from the state, or -1.
typedef int (*CursorTarget)(const JournalState* s);

static int MoveCursor(int n, CursorTarget target) {
  if (!ValidFile(n)) return -1;
  pthread_mutex_lock(&g_JournalMutex[n]);
  JournalState* s = &g_JournalState[n];
  int result = s->count == 0 ? -1 : target(s);
  if (result >= 0) s->cursor = result;
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return result;
}

static int FirstTarget(const JournalState*) { return 0; }
static int LastTarget(const JournalState* s) { return s->count - 1; }
static int NextTarget(const JournalState* s) { return s->cursor == s->count - 1 ? -1 : s->cursor + 1; }
static int PrevTarget(const JournalState* s) { return s->cursor == 0 ? -1 : s->cursor - 1; }

int Journal_MoveFirst(int n) { return MoveCursor(n, FirstTarget); }
int Journal_MoveLast(int n) { return MoveCursor(n, LastTarget); }
int Journal_MoveNext(int n) { return MoveCursor(n, NextTarget); }
int Journal_MovePrev(int n) { return MoveCursor(n, PrevTarget); }

int Journal_ReadCurrent(int n, void* buffer) {
  if (!ValidFile(n) || !buffer) return -1;
  pthread_mutex_lock(&g_JournalMutex[n]);
  JournalState* s = &g_JournalState[n];
  int result = -1;
  if (s->stream && s->count > 0 && s->cursor >= 0 && s->cursor < s->count && ReadRecordLocked(n, s->cursor, buffer)) {
    result = s->cursor;
  }
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return result;
}

// Appends `length` bytes to file n with mutex n held. Success only when the bytes
// were written, flushed and synced and the file then holds exactly one record more;
// otherwise the file is cut back to the records it held before and -1 is returned.
static int AppendLocked(int n, const void* data, size_t length) {
  JournalState* s = &g_JournalState[n];
  Journal_Open(n, "ab+");
  if (!s->stream) return -1;
  int32_t before = s->count;
  int ok = fwrite(data, 1, length, s->stream) == length;
  ok = fflush(s->stream) == 0 && ok;
  ok = ok && fsync(fileno(s->stream)) == 0;
  if (ok) {
    Journal_Open(n, "ab+");
    ok = s->stream != NULL && s->count == before + 1;
  }
  if (ok) {
    sysDurableWriteDone(REC_FILE_NAME[n]);
    return s->count;
  }
  // Close before cutting, so nothing the stream still holds can land after the
  // cut. Should the cut fail, the reopen still drops a partial last record.
  CloseStream(s);
  CutFile(n, before);
  Journal_Open(n, "rb+");
  return -1;
}

int Journal_Insert(int n, const void* record) {
  if (!ValidFile(n) || !record) return -1;
  pthread_mutex_lock(&g_JournalMutex[n]);
  int result = AppendLocked(n, record, JOURNAL_RECORD_SIZE);
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return result;
}

int Journal_Insert2(int n, const char* text) {
  printf("size Journal_Insert2 = %d \n", Journal_GetCount(JOURNAL_OFFLINE_VOUCHERS));
  if (!ValidFile(n) || !text) return -1;
  pthread_mutex_lock(&g_JournalMutex[n]);
  int result = AppendLocked(n, text, strlen(text));
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return result;
}

// Truncates file n to `records` whole records and makes it durable; 0 on success.
static int TruncateLocked(int n, int32_t records) {
  int fd = fileno(g_JournalState[n].stream);
  if (ftruncate(fd, RecordOffset(records)) != 0) return -1;
  fsync(fd);
  sysDurableWriteDone(REC_FILE_NAME[n]);
  return 0;
}

// Which records a rewrite drops: drop(index, context) is non-zero for each.
typedef int (*DropTest)(int32_t index, const void* context);

// The buffer a whole-file pass of file n works in: its block (BLOCK_RECORDS
// records), or the one record `one` when no block could be had.
static unsigned char* WorkBuffer(int n, unsigned char* one, int32_t* capacity) {
  unsigned char* data = BlockData(n);
  *capacity = data ? BLOCK_RECORDS : 1;
  return data ? data : one;
}

// Writes every record of file n that `drop` keeps to the temporary file, in order,
// a block at a time, syncs it and renames it over file n: one durable write. 0 on
// success; on failure the temporary file is removed and file n is untouched. The
// block of file n is dropped (its memory carries the records).
static int RewriteKeepingLocked(int n, DropTest drop, const void* context) {
  JournalState* s = &g_JournalState[n];
  DropBlock(n);
  unsigned char one[JOURNAL_RECORD_SIZE];
  int32_t capacity = 0;
  unsigned char* data = WorkBuffer(n, one, &capacity);
  char tmp[64];
  TempName(n, tmp, sizeof tmp);
  int out = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return -1;
  int in = fileno(s->stream);
  int ok = 1;
  for (int32_t first = 0; ok && first < s->count; first += capacity) {
    int32_t records = s->count - first < capacity ? s->count - first : capacity;
    size_t bytes = (size_t)records * JOURNAL_RECORD_SIZE;
    ok = ReadAt(in, data, bytes, RecordOffset(first)) == bytes;
    // The kept records of the block close up at its start, then go out at once.
    int32_t kept = 0;
    for (int32_t i = 0; ok && i < records; i++) {
      if (drop(first + i, context)) continue;
      if (kept != i)
        memmove(data + (size_t)kept * JOURNAL_RECORD_SIZE, data + (size_t)i * JOURNAL_RECORD_SIZE, JOURNAL_RECORD_SIZE);
      kept++;
    }
    ok = ok && WriteAll(out, data, (size_t)kept * JOURNAL_RECORD_SIZE);
  }
  ok = ok && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  ok = ok && rename(tmp, REC_FILE_NAME[n]) == 0;
  if (!ok) {
    unlink(tmp);
    return -1;
  }
  SyncDirectory();
  sysDurableWriteDone(REC_FILE_NAME[n]);
  return 0;
}

static int DropOneIndex(int32_t index, const void* context) { return index == *(const int32_t*)context; }

static int DropFlagged(int32_t index, const void* context) { return ((const unsigned char*)context)[index] != 0; }

int Journal_Delete(int n, int index) {
  if (!ValidFile(n)) return 0;
  pthread_mutex_lock(&g_JournalMutex[n]);
  JournalState* s = &g_JournalState[n];
  int result = 0;
  if (!s->stream || index < 0 || index >= s->count) {
    result = 0;
  } else if (s->count == 1) {
    if (TruncateLocked(n, 0) == 0) {
      Journal_Open(n, "rb+");
      result = 1;
    }
  } else if (index == s->count - 1) {
    if (TruncateLocked(n, index) == 0) {
      Journal_Open(n, "rb+");
      if (s->cursor == index - 1) s->cursor--;
      result = 1;
    }
  } else if (RewriteKeepingLocked(n, DropOneIndex, &index) == 0) {
    // The cursor stays on the same record.
    if (s->cursor > index) s->cursor--;
    Journal_Open(n, "rb+");
    result = 1;
  } else {
    // Nothing changed; the stream goes back to the cursor's record.
    fseeko(s->stream, RecordOffset(s->cursor), SEEK_SET);
  }
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return result;
}

// Marks in `flags` (count entries) each record of file n that `test` picks, reading
// the file a block at a time; the number marked, or -1 on a short read.
static int32_t MarkMatchingLocked(int n, JournalRecordTest test, void* context, unsigned char* flags) {
  JournalState* s = &g_JournalState[n];
  DropBlock(n);
  unsigned char one[JOURNAL_RECORD_SIZE];
  int32_t capacity = 0;
  unsigned char* data = WorkBuffer(n, one, &capacity);
  int fd = fileno(s->stream);
  int32_t marked = 0;
  for (int32_t first = 0; first < s->count; first += capacity) {
    int32_t records = s->count - first < capacity ? s->count - first : capacity;
    size_t bytes = (size_t)records * JOURNAL_RECORD_SIZE;
    if (ReadAt(fd, data, bytes, RecordOffset(first)) != bytes) return -1;
    for (int32_t i = 0; i < records; i++) {
      flags[first + i] = test(data + (size_t)i * JOURNAL_RECORD_SIZE, context) != 0;
      marked += flags[first + i];
    }
  }
  return marked;
}

int Journal_DeleteMatching(int n, JournalRecordTest test, void* context) {
  if (!ValidFile(n) || !test) return -1;
  pthread_mutex_lock(&g_JournalMutex[n]);
  JournalState* s = &g_JournalState[n];
  int result = -1;
  unsigned char* flags = NULL;
  if (!s->stream) {
    result = -1;
  } else if (s->count == 0) {
    result = 0;
  } else if ((flags = (unsigned char*)malloc((size_t)s->count)) != NULL) {
    int32_t count = s->count;
    int32_t removed = MarkMatchingLocked(n, test, context, flags);
    int32_t kept = count - removed;
    // Removed records that are all at the end go by a cut, as a delete of the last
    // record does; any other pattern by one rewrite.
    int32_t keptPrefix = 0;
    while (keptPrefix < count && !flags[keptPrefix]) keptPrefix++;
    int changed;
    if (removed <= 0) {
      changed = removed == 0;
    } else if (keptPrefix == kept) {
      changed = TruncateLocked(n, kept) == 0;
    } else {
      changed = RewriteKeepingLocked(n, DropFlagged, flags) == 0;
    }
    if (changed) {
      if (removed > 0) Journal_Open(n, "rb+");
      // Where a walk from the first record, deleting each match as it goes, ends.
      s->cursor = flags[count - 1] ? kept : kept - 1;
      result = removed;
    }
    free(flags);
  }
  pthread_mutex_unlock(&g_JournalMutex[n]);
  return result;
}
