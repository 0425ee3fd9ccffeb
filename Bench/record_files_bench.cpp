// Record-file figures at the journal ceiling, each beside a yardstick measured in
// the same run, in alternating runs (median and min):
//  - appends (synced) against raw appends of the same bytes, each with fsync;
//  - the journal read in order and backwards, warm and cold, against a raw read of
//    the file (128 KiB reads in order, as cat does); for a cold figure the file's
//    pages are dropped from the page cache before every run, subject and
//    yardstick alike;
//  - a search by trace number that ends at the middle record, against a raw read
//    of the file up to that record;
//  - deletes: record 0 of a 30-record queue and of the full journal, and
//    DeleteTerminalTrans removing every other journal record, against one copy of
//    the same file (read, write, fsync);
//  - peak resident memory of a full walk and of DeleteTerminalTrans, beside an
//    idle child process.
//
// Usage: record_files_bench [records (30000)] [directory (/tmp)] [rounds (7)]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "JournalMaintenance.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "bench_timing.h"
#include "config.h"

namespace {

const char* const kTidSelected = "11111111";
const char* const kTidOther = "22222222";

void MakeRecord(int i, TranObj* t) {
  memset(t, 0, sizeof *t);
  t->TransType = i;
  snprintf(t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo, "%06d", i % 999999 + 1);
  // Every other record belongs to the selected terminal.
  memcpy(t->IsoFields.szTermId, i % 2 ? kTidSelected : kTidOther, 8);
  memset(t->szStoreName, 'A' + i % 26, sizeof t->szStoreName - 1);
}

// Writes records 0 to records-1 straight to the file and syncs it.
void WriteRecordFile(const char* name, int records) { WriteRecordFileOf<TranObj>(name, records, MakeRecord); }

// Walks file n from its first record (forwards) or its last (backwards), checking
// that each record is the one expected there; the records seen, or -1.
long Walk(int n, bool backwards) {
  TranObj t;
  int at = backwards ? Journal_MoveLast(n) : Journal_MoveFirst(n);
  long seen = 0;
  for (; at >= 0; at = backwards ? Journal_MovePrev(n) : Journal_MoveNext(n)) {
    if (Journal_ReadCurrent(n, &t) != at || t.TransType != at) return -1;
    seen++;
  }
  return seen;
}

long FindTrace(int n, const char* trace) {
  TranObj t;
  if (Journal_MoveFirst(n) < 0) return -1;
  do {
    if (Journal_ReadCurrent(n, &t) < 0) return -1;
    if (strncmp(t.IsoFields.szTraceNo, trace, sizeof t.IsoFields.szTraceNo) == 0) return t.TransType;
  } while (Journal_MoveNext(n) >= 0);
  return -1;
}

// Peak resident memory (KiB) of a child process that runs `phase`.
long PeakKibOf(const std::function<void()>& phase) {
  pid_t pid = fork();
  if (pid == 0) {
    phase();
    _exit(0);
  }
  int status;
  struct rusage ru;
  wait4(pid, &status, 0, &ru);
  return ru.ru_maxrss;
}

// Seconds of `appends` raw appends of one record, each followed by fsync.
double RawAppendsSeconds(const char* name, int appends) {
  static TranObj t;
  MakeRecord(1, &t);
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  double s = SecondsOf([&] {
    for (int i = 0; i < appends; i++)
      if (write(fd, &t, sizeof t) != static_cast<ssize_t>(sizeof t) || fsync(fd) != 0) exit(1);
  });
  close(fd);
  unlink(name);
  return s;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "record files bench: %s\n", what);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? atoi(argv[1]) : 30000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  int rounds = argc > 3 ? atoi(argv[3]) : 7;
  if (records < 64 || rounds < 1) return 1;
  double bytes = static_cast<double>(records) * JOURNAL_RECORD_SIZE;
  struct statvfs vfs;
  if (statvfs(base.c_str(), &vfs) != 0 || static_cast<double>(vfs.f_bavail) * vfs.f_frsize < 3.5 * bytes) {
    fprintf(stderr, "not enough free space in %s for 3.5 x %.0f MB\n", base.c_str(), bytes / 1e6);
    return 1;
  }
  std::string root = base + "/recbench.XXXXXX";
  if (!mkdtemp(root.data())) return 1;
  std::string app = root + "/app", keys = root + "/keys";
  if (mkdir(app.c_str(), 0700) != 0 || mkdir(keys.c_str(), 0700) != 0) return 1;
  FILE* key = fopen((keys + "/device.key").c_str(), "w");
  if (!key) return 1;
  fputs("0F1E2D3C4B5A69788796A5B4C3D2E1F00112233445566778899AABBCCDDEEFF0\n", key);
  fclose(key);
  if (chdir(app.c_str()) != 0) return 1;
  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  PutCfgData("ACQS._1.HOST.TID", "33333333", 8);
  PutCfgData("VOUCHER.HOST.TID", kTidOther, 8);
  strcpy(m_szTerminal, kTidSelected);

  const char* journal = REC_FILE_NAME[JOURNAL_TRANSACTION];
  const char* copy = "COPY.DB";
  printf("record files bench: %d records (%.1f MB) in %s, %d alternating rounds\n", records, bytes / 1e6, app.c_str(),
         rounds);
  WriteRecordFile(journal, records);
  Quiet(Journal_Init);

  // Appends.
  const int appends = 50;
  auto inserts = [&] {
    Quiet([] { Journal_Clear(JOURNAL_CONF_ADVICE); });
    static TranObj t;
    MakeRecord(1, &t);
    return SecondsOf([&] {
      for (int i = 0; i < appends; i++) Check(Journal_Insert(JOURNAL_CONF_ADVICE, &t) == i + 1, "insert failed");
    });
  };
  PrintRatio("Journal_Insert x50 (synced)", "raw append + fsync x50",
             AlternatingRatio(rounds, inserts, [&] { return RawAppendsSeconds("APPEND.RAW", appends); }));

  // Reads of the whole journal.
  auto raw = [&] { return RawReadSeconds(journal); };
  auto forwards = [&] { return SecondsOf([&] { Check(Walk(0, false) == records, "walk forwards"); }); };
  auto backwards = [&] { return SecondsOf([&] { Check(Walk(0, true) == records, "walk backwards"); }); };
  auto drop = [&] { DropFromPageCache(journal); };
  raw();
  PrintRatio("journal read in order (warm)", "raw read", AlternatingRatio(2 * rounds + 1, forwards, raw));
  PrintRatio("journal read backwards (warm)", "raw read", AlternatingRatio(2 * rounds + 1, backwards, raw));
  drop();
  printf("  journal pages resident after a drop: %.1f%%\n", 100 * ResidentFraction(journal));
  PrintRatio("journal read in order (cold)", "raw read (cold)", AlternatingRatio(rounds, forwards, raw, drop));
  PrintRatio("journal read backwards (cold)", "raw read (cold)", AlternatingRatio(rounds, backwards, raw, drop));
  PrintRatio("journal read backwards (cold)", "read in order with the same advice (cold)",
             AlternatingRatio(
                 rounds, backwards, [&] { return AdvisedReadSeconds(journal); }, drop));

  char mid_trace[8];
  int mid = records / 2;
  snprintf(mid_trace, sizeof mid_trace, "%06d", mid % 999999 + 1);
  raw();
  auto find = [&] { return SecondsOf([&] { Check(FindTrace(0, mid_trace) == mid, "find"); }); };
  auto raw_to_mid = [&] { return RawReadSeconds(journal, static_cast<off_t>(mid + 1) * JOURNAL_RECORD_SIZE); };
  PrintRatio("find by trace number, middle record (warm)", "raw read up to it",
             AlternatingRatio(2 * rounds + 1, find, raw_to_mid));

  long idle = PeakKibOf([] {});
  long walk = PeakKibOf([&] { Walk(0, false); });
  printf("peak resident memory: idle child %ld KiB, full walk %ld KiB (+%ld)\n", idle, walk, walk - idle);

  // Deletes.
  const char* queue = REC_FILE_NAME[JOURNAL_REVERSAL];
  auto queue_delete = [&] {
    WriteRecordFile(queue, 30);
    Journal_Reset(JOURNAL_REVERSAL);
    return SecondsOf([&] { Check(Journal_Delete(JOURNAL_REVERSAL, 0) == 1, "queue delete"); });
  };
  auto queue_copy = [&] {
    WriteRecordFile(queue, 30);
    return CopySeconds(queue, copy);
  };
  PrintRatio("Journal_Delete(0) of a 30-record queue", "copy of the queue",
             AlternatingRatio(rounds, queue_delete, queue_copy));

  int journal_rounds = rounds < 5 ? rounds : 5;
  PrintRatio("Journal_Delete(0) of the full journal", "copy of the journal",
             AlternatingRatio(
                 journal_rounds, [&] { return SecondsOf([&] { Check(Journal_Delete(0, 0) == 1, "journal delete"); }); },
                 [&] { return CopySeconds(journal, copy); }));

  auto fresh_journal = [&] {
    WriteRecordFile(journal, records);
    WriteRecordFile(REC_FILE_NAME[JOURNAL_LASTTKT], 20);
    Journal_Reset(JOURNAL_TRANSACTION);
    Journal_Reset(JOURNAL_LASTTKT);
  };
  auto delete_half = [&] {
    double s = SecondsOf(DeleteTerminalTrans);
    Check(Journal_GetCount(JOURNAL_TRANSACTION) == records - records / 2, "DeleteTerminalTrans kept the wrong count");
    return s;
  };
  PrintRatio("DeleteTerminalTrans, half of the journal", "copy of the journal",
             AlternatingRatio(
                 journal_rounds, delete_half, [&] { return CopySeconds(journal, copy); }, fresh_journal));
  fresh_journal();
  long del = PeakKibOf([] { DeleteTerminalTrans(); });
  printf("peak resident memory: DeleteTerminalTrans %ld KiB (+%ld over an idle child)\n", del, del - idle);

  Quiet(Journal_Init);  // close the streams before the files go
  for (int n = 0; n < JOURNAL_FILE_COUNT; n++) unlink(REC_FILE_NAME[n]);
  for (const char* f : {copy, "INTERNALCFG.XML", "INTERNALCFG.XML.bak", "INTERNALCFG.XML.tmp"}) unlink(f);
  if (chdir("/") != 0) return 1;
  std::string cleanup = "rm -rf '" + root + "'";
  if (system(cleanup.c_str()) != 0) fprintf(stderr, "could not remove %s\n", root.c_str());
  return 0;
}
