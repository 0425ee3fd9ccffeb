// Byte copy of the store file ("INTERNALCFG.XML" as "INTERNALCFG_B.XML") and its
// restore. The copy holds every byte of the store followed by 100 zero bytes; it
// is written to a temporary file in the same folder, synced and renamed over the
// target, so a failed or interrupted copy leaves the target as it was. A restore
// keeps the live trace number in a file of its own and removes the backup.
#include "ConfigBackup.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "config.h"
#include "file.h"
#include "sys.h"

#define STORE_FILE "INTERNALCFG.XML"
#define BACKUP_FILE "INTERNALCFG_B.XML"
#define KEPT_STAN_FILE "STAN_KEPT.TXT"
#define STAN_KEY "TRANSACTION.STAN"
#define STAN_MAX 999999
#define BACKUP_PAD 100
#define COPY_LIMIT (16 * 1024 * 1024)

// Reads the whole file through the platform's file calls into a malloc'd buffer.
// 0 and *data, *len set; -1 when the file cannot be opened, positioned or read.
static int ReadWholeFile(const char* path, unsigned char** data, int* len) {
  int handle = fileOpen(path, 0);
  if (handle < 0) return -1;
  if (fileSeek(handle, 0, 0) != 0) {
    fileClose(handle);
    return -1;
  }
  int cap = 65536, used = 0;
  unsigned char* buf = (unsigned char*)malloc((size_t)cap);
  while (buf != NULL) {
    if (used == cap) {
      unsigned char* more = cap < COPY_LIMIT ? (unsigned char*)realloc(buf, (size_t)cap * 2) : NULL;
      if (more == NULL) {
        free(buf);
        buf = NULL;
        break;
      }
      buf = more;
      cap *= 2;
    }
    int n = fileRead(handle, buf + used, cap - used);
    if (n < 0) {
      free(buf);
      buf = NULL;
      break;
    }
    if (n == 0) break;
    used += n;
  }
  fileClose(handle);
  if (buf == NULL) return -1;
  *data = buf;
  *len = used;
  return 0;
}

static int WriteAll(int fd, const unsigned char* data, int len) {
  while (len > 0) {
    ssize_t n = write(fd, data, (size_t)len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    data += n;
    len -= (int)n;
  }
  return 0;
}

// Replaces `path` by `len` bytes of `data` and `pad` zero bytes: temporary file
// (mode 0600) in the same folder, fsync, rename, fsync of the folder. 0 or -1.
static void SyncFolder(void) {
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

static int WriteFileAtomic(const char* path, const unsigned char* data, int len, int pad) {
  char tmp[256];
  snprintf(tmp, sizeof tmp, "%s.tmp", path);
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  unsigned char zeros[BACKUP_PAD];
  memset(zeros, 0, sizeof zeros);
  int ok = WriteAll(fd, data, len) == 0 && WriteAll(fd, zeros, pad) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = 0;
  if (ok && rename(tmp, path) != 0) ok = 0;
  if (!ok) {
    unlink(tmp);
    return -1;
  }
  SyncFolder();
  return 0;
}

static void RemoveFile(const char* path) {
  if (unlink(path) == 0) SyncFolder();
}

int BackupInternalCfg(void) {
  unsigned char* data = NULL;
  int len = 0;
  if (ReadWholeFile(STORE_FILE, &data, &len) != 0) return -1;
  int rc = WriteFileAtomic(BACKUP_FILE, data, len, BACKUP_PAD);
  free(data);
  if (rc != 0) fprintf(stderr, "config backup: %s not written, the old copy stays\n", BACKUP_FILE);
  return rc;
}

int RestoreInternalCfg(void) {
  unsigned char* data = NULL;
  int len = 0;
  if (ReadWholeFile(BACKUP_FILE, &data, &len) != 0) return -1;
  // A copy of ours ends with its zero pad; anything else is not restored.
  int padded = len >= BACKUP_PAD;
  for (int i = len - BACKUP_PAD; padded && i < len; i++)
    if (data[i] != 0) padded = 0;
  if (!padded) {
    fprintf(stderr, "config restore: %s is not a store copy, nothing restored\n", BACKUP_FILE);
    free(data);
    return -1;
  }
  // The trace number goes on from the live one, not from the backup's.
  char stan[16];
  int n = snprintf(stan, sizeof stan, "%d", GetCfgInt(STAN_KEY));
  if (WriteFileAtomic(KEPT_STAN_FILE, (const unsigned char*)stan, n, 0) != 0) {
    fprintf(stderr, "config restore: %s not written, nothing restored\n", KEPT_STAN_FILE);
    free(data);
    return -1;
  }
  int rc = WriteFileAtomic(STORE_FILE, data, len - BACKUP_PAD, 0);
  free(data);
  if (rc != 0) {
    // The store keeps the live number: a kept one would later take it back.
    RemoveFile(KEPT_STAN_FILE);
    fprintf(stderr, "config restore: %s not written, nothing restored\n", STORE_FILE);
    return -1;
  }
  RemoveFile(BACKUP_FILE);
  sysReset();
  return -1;
}

int ApplyKeptTraceNo(void) {
  unsigned char* data = NULL;
  int len = 0;
  if (ReadWholeFile(KEPT_STAN_FILE, &data, &len) != 0) return 0;
  int value = 0, digits = 0;
  while (digits < len && digits < 7 && data[digits] >= '0' && data[digits] <= '9')
    value = value * 10 + (data[digits++] - '0');
  int usable = digits > 0 && digits == len && value >= 1 && value <= STAN_MAX;
  free(data);
  // Stored before the file goes: a reset in between applies it again.
  if (usable && SetCfgInt(STAN_KEY, value) != 0) return 0;
  RemoveFile(KEPT_STAN_FILE);
  return usable;
}
