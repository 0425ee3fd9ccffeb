// Record files: fixed-size transaction record images in flat files, with a shared
// cursor and one lock per file. Every change reaches the disk before it is reported
// and none can leave a file that reads wrong after a crash: an append is synced and
// cut back when it fails, a delete rewrites the file beside the old one and renames
// it over, and a partial record left by an interrupted append is cut at every open.
#include "RecordFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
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

void Journal_Open(int n, const char* mode) {
  if (!ValidFile(n) || !mode) return;
  JournalState* s = &g_JournalState[n];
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
  if (s->stream) clearerr(s->stream);
  if (s->stream && s->count > 0 && s->cursor >= 0 && s->cursor < s->count &&
      fseeko(s->stream, RecordOffset(s->cursor), SEEK_SET) == 0 &&
      fread(buffer, 1, JOURNAL_RECORD_SIZE, s->stream) == JOURNAL_RECORD_SIZE) {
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

// Writes every record of file n except `index` to the temporary file, syncs it and
// renames it over file n; 0 on success. On failure the temporary file is removed
// and file n is untouched. One record-sized buffer.
static int RewriteWithoutLocked(int n, int32_t index) {
  JournalState* s = &g_JournalState[n];
  char tmp[64];
  TempName(n, tmp, sizeof tmp);
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    unlink(tmp);
    return -1;
  }
  char buffer[JOURNAL_RECORD_SIZE];
  int ok = fseeko(s->stream, 0, SEEK_SET) == 0;
  for (int32_t i = 0; ok && i < s->count; i++) {
    ok = fread(buffer, 1, sizeof buffer, s->stream) == sizeof buffer;
    if (ok && i != index) ok = fwrite(buffer, 1, sizeof buffer, out) == sizeof buffer;
  }
  ok = fflush(out) == 0 && ok;
  ok = ok && fsync(fd) == 0;
  ok = fclose(out) == 0 && ok;
  ok = ok && rename(tmp, REC_FILE_NAME[n]) == 0;
  if (!ok) {
    unlink(tmp);
    return -1;
  }
  SyncDirectory();
  sysDurableWriteDone(REC_FILE_NAME[n]);
  return 0;
}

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
  } else if (RewriteWithoutLocked(n, index) == 0) {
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
