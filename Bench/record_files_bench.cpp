// Record-file figures at the journal ceiling: fill (append with sync), count,
// read every record in order, find a record by trace number, and delete record 0
// of a small queue and of the full journal; reads compared with `cat FILE` of the
// same file, warm and cold. Each phase runs in a child process so its peak
// resident memory (ru_maxrss) is its own.
//
// Usage: record_files_bench [records (30000)] [directory (/tmp)]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "RecordFiles.h"
#include "TranObj.h"
#include "bench_timing.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
  double seconds;
  long value;     // what the phase found or counted
  long peak_kib;  // peak resident memory of the child
};

// Runs `phase` in a child; it returns a value and the child reports its time.
Figure RunPhase(const std::function<long()>& phase) {
  int fds[2];
  if (pipe(fds) != 0) exit(1);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto t0 = Clock::now();
    long value = phase();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    Figure f{s, value, 0};
    if (write(fds[1], &f, sizeof f) != sizeof f) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  Figure f{};
  if (read(fds[0], &f, sizeof f) != sizeof f) f.seconds = -1;
  close(fds[0]);
  int status;
  struct rusage ru;
  wait4(pid, &status, 0, &ru);
  f.peak_kib = ru.ru_maxrss;
  return f;
}

void MakeRecord(int i, TranObj* t) {
  memset(t, 0, sizeof *t);
  t->TransType = i;
  snprintf(t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo, "%06d", i % 999999 + 1);
  memset(t->szStoreName, 'A' + i % 26, sizeof t->szStoreName - 1);
}

long Fill(int n, int from, int to) {
  TranObj t;
  for (int i = from; i < to; i++) {
    MakeRecord(i, &t);
    if (Journal_Insert(n, &t) < 0) return -1;
  }
  return Journal_GetCount(n);
}

long ReadInOrder(int n, int limit) {
  Journal_Reset(n);
  TranObj t;
  long seen = 0;
  if (Journal_MoveFirst(n) < 0) return 0;
  do {
    if (Journal_ReadCurrent(n, &t) < 0 || t.TransType != seen) return -1;
    seen++;
  } while (seen < limit && Journal_MoveNext(n) >= 0);
  return seen;
}

long FindTrace(int n, const char* trace) {
  Journal_Reset(n);
  TranObj t;
  if (Journal_MoveFirst(n) < 0) return -1;
  do {
    if (Journal_ReadCurrent(n, &t) < 0) return -1;
    if (strncmp(t.IsoFields.szTraceNo, trace, sizeof t.IsoFields.szTraceNo) == 0) return t.TransType;
  } while (Journal_MoveNext(n) >= 0);
  return -1;
}

void DropCache(const char* name) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) return;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

double TimeCat(const char* name) {
  std::string cmd = std::string("cat ") + name + " > /dev/null";
  auto t0 = Clock::now();
  if (system(cmd.c_str()) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Print(const char* what, const Figure& f, long baseline_kib) {
  printf("%-44s %10.3f s  value %-8ld peak %6ld KiB (+%ld over an idle child)\n", what, f.seconds, f.value, f.peak_kib,
         f.peak_kib - baseline_kib);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? atoi(argv[1]) : 30000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  double bytes = static_cast<double>(records) * JOURNAL_RECORD_SIZE;
  struct statvfs vfs;
  if (statvfs(base.c_str(), &vfs) != 0 || static_cast<double>(vfs.f_bavail) * vfs.f_frsize < 2.5 * bytes) {
    fprintf(stderr, "not enough free space in %s for 2.5 x %.0f MB\n", base.c_str(), bytes / 1e6);
    return 1;
  }
  std::string dir = base + "/recbench.XXXXXX";
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) return 1;
  printf("record files bench: %d records (%.1f MB) in %s\n", records, bytes / 1e6, dir.c_str());
  Quiet(Journal_Init);
  const char* journal = REC_FILE_NAME[JOURNAL_TRANSACTION];

  long idle = RunPhase([] { return 0L; }).peak_kib;
  printf("idle child peak %ld KiB\n", idle);

  int sample = records < 1000 ? records : 1000;
  Figure fill_sample = RunPhase([&] { return Fill(0, 0, sample); });
  Print("Journal_Insert (synced), first records", fill_sample, idle);
  printf("  %.3f ms per insert -> %.1f s extrapolated for %d\n", fill_sample.seconds * 1e3 / sample,
         fill_sample.seconds / sample * records, records);
  Figure fill = RunPhase([&] { return Fill(0, sample, records); });
  Print("Journal_Insert (synced), the rest", fill, idle);
  printf("  full fill %.1f s, %.3f ms per insert\n", fill_sample.seconds + fill.seconds,
         (fill_sample.seconds + fill.seconds) * 1e3 / records);

  Print("Journal_Reset + Journal_GetCount", RunPhase([] {
          Journal_Reset(0);
          return static_cast<long>(Journal_GetCount(0));
        }),
        idle);

  int tenth = records / 10;
  Print("read in order, first tenth (warm)", RunPhase([&] { return ReadInOrder(0, tenth); }), idle);
  Figure warm = RunPhase([&] { return ReadInOrder(0, records); });
  Print("read in order, all (warm)", warm, idle);
  double cat_warm = TimeCat(journal);
  printf("%-44s %10.3f s  ratio journal/cat %.1f\n", "cat FILE > /dev/null (warm)", cat_warm, warm.seconds / cat_warm);
  DropCache(journal);
  Figure cold = RunPhase([&] { return ReadInOrder(0, records); });
  Print("read in order, all (cold)", cold, idle);
  DropCache(journal);
  double cat_cold = TimeCat(journal);
  printf("%-44s %10.3f s  ratio journal/cat %.1f\n", "cat FILE > /dev/null (cold)", cat_cold, cold.seconds / cat_cold);

  char last_trace[8], mid_trace[8];
  snprintf(last_trace, sizeof last_trace, "%06d", (records - 1) % 999999 + 1);
  snprintf(mid_trace, sizeof mid_trace, "%06d", (records / 2) % 999999 + 1);
  Print("find by trace number, middle record", RunPhase([&] { return FindTrace(0, mid_trace); }), idle);
  Print("find by trace number, last record", RunPhase([&] { return FindTrace(0, last_trace); }), idle);

  Quiet([] { Journal_Clear(JOURNAL_REVERSAL); });
  RunPhase([] { return Fill(JOURNAL_REVERSAL, 0, 30); });
  Figure queue = RunPhase([] {
    Journal_Reset(JOURNAL_REVERSAL);
    for (int i = 0; i < 29; i++)
      if (Journal_Delete(JOURNAL_REVERSAL, 0) != 1) return -1L;
    return static_cast<long>(Journal_GetCount(JOURNAL_REVERSAL));
  });
  Print("Journal_Delete(0) of a 30-record queue, x29", queue, idle);
  printf("  %.3f ms per delete (queue of 30 down to 2)\n", queue.seconds * 1e3 / 29);
  Figure del = RunPhase([&] {
    Journal_Reset(0);
    return Journal_Delete(0, 0) == 1 ? static_cast<long>(Journal_GetCount(0)) : -1L;
  });
  Print("Journal_Delete(0) of the full journal", del, idle);
  Figure del_last = RunPhase([&] {
    Journal_Reset(0);
    return Journal_Delete(0, Journal_GetCount(0) - 1) == 1 ? static_cast<long>(Journal_GetCount(0)) : -1L;
  });
  Print("Journal_Delete(last) of the full journal", del_last, idle);

  Quiet(Journal_Init);
  for (int n = 0; n < JOURNAL_FILE_COUNT; n++) unlink(REC_FILE_NAME[n]);
  if (chdir("/") != 0 || rmdir(dir.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
  return 0;
}
