// The journal totals (ShowJournalTotals: the whole journal read record by record
// into the transaction record, counted and summed, then the panel drawn and
// flipped, left at once with a queued Esc) at the journal ceiling, beside
// yardsticks measured in the same run in alternating runs (median and min):
//  - a raw read of the journal file in order (128 KiB reads, as cat does);
//  - the record files' own walk of it (first, read, next), which the totals do
//    inside;
//  - the panel alone (ShowTotalsPanel with the same figures), so what the scan
//    costs can be told from what the screen costs;
// warm and cold (the file's pages dropped before every run, subject and
// yardstick alike). Then the peak resident memory of a process that shows the
// totals once, beside the same process that stops before it, for the full
// journal and a tenth of it: the totals hold one record at a time, so the peak
// does not grow with the journal.
//
// Usage: journal_screens_bench [records (30000)] [directory (/tmp)] [rounds (7)]
//        journal_screens_bench --peak RECORDS DIRECTORY 0|1   (one child run)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "JournalScreens.h"
#include "LoadingScreen.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "VisualText.h"
#include "bench_timing.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

const int kTypes[] = {TRANS_PURCHASE, TRANS_VOUCHER, TRANS_BILL, TRANS_TOPUP};

void MakeRecord(int i, TranObj* t) {
  memset(t, 0, sizeof *t);
  t->TransType = kTypes[i % 4];
  memcpy(t->szResultCode, i % 10 == 9 ? "51" : "00", 2);
  snprintf(t->IsoFields.szAmount, sizeof t->IsoFields.szAmount, "%012d", 1000 + i);
  snprintf(t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo, "%06d", i % 999999 + 1);
  strcpy(t->IsoFields.szPan, "603799******7890");
  strcpy(t->szTranDate, "20240902");
}

void WriteJournalFile(const char* name, int records) { WriteRecordFileOf<TranObj>(name, records, MakeRecord); }

// The home the totals run in: fonts and pictures as a terminal has them, the
// journal written and opened, the display up.
bool SetUpHome(TempHome& home, int records) {
  home.LinkFonts();
  fs::path images = fs::path(BuildDir()) / "Tools/pictures/images";
  if (!fs::exists(images / "Report_100.png")) {
    fprintf(stderr, "no pictures under %s (build the default preset first)\n", images.c_str());
    return false;
  }
  fs::remove_all(home.path("images"));
  fs::create_directory_symlink(images, home.path("images"));
  WriteJournalFile(REC_FILE_NAME[JOURNAL_TRANSACTION], records);
  Quiet([] {
    InitTextMutex();
    LoadingScreen();
    Journal_Init();
  });
  return true;
}

// The totals once, left at once.
void TotalsOnce() {
  pc::control_dispatch("key esc");
  ShowJournalTotals();
}

long Walk() {
  static TranObj t;
  long seen = 0;
  for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0; at = Journal_MoveNext(JOURNAL_TRANSACTION)) {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &t) != at) exit(1);
    seen++;
  }
  return seen;
}

// Child mode: set up, show the totals once when asked, report the peak (KiB).
int PeakChild(int records, const char* dir, bool totals) {
  if (chdir(dir) != 0) return 1;
  TempHome home(false);
  if (!SetUpHome(home, records)) return 1;
  // The panel drawn once (fonts and pictures loaded), as on a terminal that showed it before.
  Quiet([] {
    pc::control_dispatch("key esc");
    ShowTotalsPanel(1, 1, 1, 1, 1, 1);
  });
  if (totals) Quiet(TotalsOnce);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  printf("%ld\n", ru.ru_maxrss);
  return 0;
}

long PeakOf(const char* self, int records, const std::string& dir, bool totals) {
  std::string cmd =
      std::string("'") + self + "' --peak " + std::to_string(records) + " '" + dir + "' " + (totals ? "1" : "0");
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  long kib = -1;
  if (fscanf(p, "%ld", &kib) != 1) kib = -1;
  pclose(p);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "--peak") == 0) return PeakChild(atoi(argv[2]), argv[3], atoi(argv[4]) != 0);
  int records = argc > 1 ? atoi(argv[1]) : 30000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  int rounds = argc > 3 ? atoi(argv[3]) : 7;
  if (records < 64 || rounds < 1) return 1;
  double bytes = static_cast<double>(records) * JOURNAL_RECORD_SIZE;
  struct statvfs vfs;
  if (statvfs(base.c_str(), &vfs) != 0 || static_cast<double>(vfs.f_bavail) * vfs.f_frsize < 2.5 * bytes) {
    fprintf(stderr, "not enough free space in %s for 2.5 x %.0f MB\n", base.c_str(), bytes / 1e6);
    return 1;
  }
  std::string self = fs::canonical("/proc/self/exe").string();
  if (chdir(base.c_str()) != 0) return 1;
  {
    TempHome home(false);
    if (!SetUpHome(home, records)) return 1;
    const char* journal = REC_FILE_NAME[JOURNAL_TRANSACTION];
    printf("journal screens bench: %d records (%.1f MB) in %s, %d alternating rounds\n", records, bytes / 1e6,
           home.path("app").c_str(), rounds);

    auto totals = [] {
      double s = 0;
      Quiet([&] { s = SecondsOf(TotalsOnce); });
      return s;
    };
    auto panel = [] {
      double s = 0;
      Quiet([&] {
        s = SecondsOf([] {
          pc::control_dispatch("key esc");
          ShowTotalsPanel(7500, 1, 7500, 2, 7500, 3);
        });
      });
      return s;
    };
    auto raw = [&] { return RawReadSeconds(journal); };
    auto walk = [&] {
      return SecondsOf([&] {
        if (Walk() != records) exit(1);
      });
    };
    auto drop = [&] { DropFromPageCache(journal); };
    totals();
    raw();
    PrintRatio("ShowJournalTotals (warm)", "raw read", AlternatingRatio(2 * rounds + 1, totals, raw));
    PrintRatio("ShowJournalTotals (warm)", "journal walk (first, read, next)",
               AlternatingRatio(2 * rounds + 1, totals, walk));
    PrintRatio("ShowJournalTotals (warm)", "the panel alone", AlternatingRatio(2 * rounds + 1, totals, panel));
    PrintRatio("ShowJournalTotals (cold)", "raw read (cold)", AlternatingRatio(rounds, totals, raw, drop));
    PrintRatio("ShowJournalTotals (cold)", "journal walk (cold)", AlternatingRatio(rounds, totals, walk, drop));
  }
  for (int n : {records, records / 10}) {
    long idle = PeakOf(self.c_str(), n, base, false);
    long shown = PeakOf(self.c_str(), n, base, true);
    printf("peak resident memory, %d records: without the totals %ld KiB, with them %ld KiB (+%ld)\n", n, idle, shown,
           shown - idle);
  }
  return 0;
}
