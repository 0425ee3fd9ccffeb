// Report figures over a full journal, each beside a raw read of the journal file
// (128 KiB reads in order, as cat does) measured in the same run, in alternating
// runs (median and min):
//  - PrintSummaryReport: the whole journal counted, one printout; warm and cold
//    (the file's pages dropped before every run, subject and yardstick alike);
//  - PrintTransDateToDate over a range that holds one record in 1000: the walk
//    with its filters plus a printout for each listed record, the header, the
//    totals and the footer.
// Printouts are real (PNG and text record in the home's printer folder). The
// platform runs 1000 times faster, so the printer's 100 ms paper poll before
// each printout is 0.1 ms; the date questions are answered at once (UiGetDate is
// wrapped at link time). Peak memory: the growth of VmHWM over the resident size
// before a report (median of three), at a tenth of the records and at all of
// them (flat when the report holds no list of records).
//
// Usage: report_drivers_bench [records (30000)] [rounds (7)]
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Calendar.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "ReportDrivers.h"
#include "ReportLayouts.h"
#include "TranObj.h"
#include "bench_timing.h"
#include "config.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

// The date questions (UiGetDate, by its C++ symbol): today, 1403/01/01, for both
// ends of the range.
extern "C" int32_t __wrap__Z9UiGetDatePcPKcS1_S1_S_S_S_S1_(char* digits, const char*, const char*, const char*,
                                                           char* year, char* month, char* day, const char*) {
  (void)digits;
  memcpy(year, "1403", 4);
  memcpy(month, "01", 2);
  memcpy(day, "01", 2);
  return 1;
}

namespace {

// One record in kListedEvery is dated 2024-03-20 (1403/01/01), the rest 2024-01-01.
constexpr int kListedEvery = 1000;

void MakeRecord(int i, TranObj* t) {
  memset(t, 0, sizeof *t);
  t->TransType = i % 7 == 3 ? TRANS_BILL : i % 7 == 5 ? TRANS_VOUCHER : TRANS_PURCHASE;
  t->AcqNo = 1;
  const char* date = i % kListedEvery == kListedEvery / 2 ? "20240320" : "20240101";
  memcpy(t->szTranDate, date, 8);
  memcpy(t->IsoFields.szLocalDate, date + 4, 4);
  memcpy(t->IsoFields.szLocalTime, "103000", 6);
  snprintf(t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo, "%06d", i % 999999 + 1);
  snprintf(t->IsoFields.szRrn, sizeof t->IsoFields.szRrn, "%012d", i);
  memcpy(t->IsoFields.szAmount, "000000012000", 12);
  memcpy(t->IsoFields.szTermId, "12345678", 8);
  memcpy(t->IsoFields.szPan, "603799******7890", 16);
  snprintf(t->szIssuerName, sizeof t->szIssuerName, "ملی");
  memcpy(t->szResultCode, "00", 2);
  t->nShiftNo = 1;
}

void WriteJournal(int records) {
  Quiet([] { Journal_Init(); });
  WriteRecordFileOf<TranObj>(REC_FILE_NAME[JOURNAL_TRANSACTION], records, MakeRecord);
  Journal_Reset(JOURNAL_TRANSACTION);
}

long StatusKib(const char* field) {
  FILE* f = fopen("/proc/self/status", "r");
  long kib = -1;
  char line[256];
  size_t n = strlen(field);
  while (f && fgets(line, sizeof line, f))
    if (strncmp(line, field, n) == 0) kib = atol(line + n);
  if (f) fclose(f);
  return kib;
}

// VmHWM after f, less VmRSS before it, with the high-water mark reset first:
// the median of three runs.
template <typename F>
long PeakGrowthKib(F&& f) {
  std::vector<double> growth;
  for (int i = 0; i < 3; i++) {
    FILE* c = fopen("/proc/self/clear_refs", "w");
    if (c) {
      fputs("5", c);
      fclose(c);
    }
    long before = StatusKib("VmRSS:");
    f();
    growth.push_back(static_cast<double>(StatusKib("VmHWM:") - before));
  }
  return static_cast<long>(MedianOf(growth));
}

std::string g_printer;

// A transaction list item of the journal's first record.
void PrintReportItemOfFirst() {
  Journal_MoveFirst(JOURNAL_TRANSACTION);
  Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj);
  PrintReportItem(g_TranObj.TransType, "1403/01/01");
}

size_t Printouts() {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(g_printer)) n += e.path().extension() == ".png";
  return n;
}

void ClearPrinter() {
  for (const auto& e : std::filesystem::directory_iterator(g_printer)) std::filesystem::remove(e.path());
}

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "report drivers bench: %s\n", what);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? atoi(argv[1]) : 30000;
  int rounds = argc > 2 ? atoi(argv[2]) : 7;
  if (records < 1000 || rounds < 1) return 1;
  double bytes = static_cast<double>(records) * JOURNAL_RECORD_SIZE;
  struct statvfs vfs;
  std::string tmp = std::filesystem::temp_directory_path().string();
  if (statvfs(tmp.c_str(), &vfs) != 0 || static_cast<double>(vfs.f_bavail) * vfs.f_frsize < 1.5 * bytes) {
    fprintf(stderr, "not enough free space in %s for 1.5 x %.0f MB\n", tmp.c_str(), bytes / 1e6);
    return 1;
  }
  ScreenHome* screen = nullptr;
  Quiet([&] { screen = new ScreenHome(); });
  g_printer = screen->home().path("printer");
  std::filesystem::copy_file(BuildDir() + "/Tools/pictures/images/logo.png", screen->home().path("images/logo.png"));
  InitPrintCanvas();
  SetDateTimeText("240320103000");
  pc::set_time_scale(1000);
  const char* journal = REC_FILE_NAME[JOURNAL_TRANSACTION];
  int listed = 0;  // records of the range in the journal written last
  auto write = [&](int n) {
    WriteJournal(n);
    listed = 0;
    for (int i = 0; i < n; i++) listed += i % kListedEvery == kListedEvery / 2;
  };

  auto summary = [&] {
    ClearPrinter();
    int printed = 0;
    double s = SecondsOf([&] { Quiet([&] { printed = PrintSummaryReport(1); }); });
    Check(printed == 1 && Printouts() == 1, "the summary printed no single printout");
    return s;
  };
  auto list = [&] {
    ClearPrinter();
    double s = SecondsOf([&] { Quiet(PrintTransDateToDate); });
    Check(Printouts() == static_cast<size_t>(listed) + 3, "the list printed the wrong number of printouts");
    return s;
  };
  auto raw = [&] { return RawReadSeconds(journal); };
  // The record files' own walk of the journal into g_TranObj, as the reports read it.
  auto walk = [&] {
    return SecondsOf([&] {
      long seen = 0;
      for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0; at = Journal_MoveNext(JOURNAL_TRANSACTION))
        seen += Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) == at;
      Check(seen == Journal_GetCount(JOURNAL_TRANSACTION), "walk");
    });
  };
  auto drop = [&] { DropFromPageCache(journal); };

  // Memory at a tenth of the journal, then at all of it.
  write(records / 10);
  summary();
  list();
  long summarySmall = PeakGrowthKib(summary), listSmall = PeakGrowthKib(list);
  write(records);
  long summaryFull = PeakGrowthKib(summary), listFull = PeakGrowthKib(list);

  printf("report drivers bench: %d records (%.1f MB), %d alternating rounds, %d of them listed\n", records, bytes / 1e6,
         rounds, listed);
  raw();
  PrintRatio("PrintSummaryReport (warm)", "raw read", AlternatingRatio(rounds, summary, raw));
  PrintRatio("PrintSummaryReport (warm)", "journal walk into g_TranObj", AlternatingRatio(rounds, summary, walk));
  PrintRatio("PrintSummaryReport (cold)", "raw read (cold)", AlternatingRatio(rounds, summary, raw, drop));
  raw();
  char name[96];
  snprintf(name, sizeof name, "PrintTransDateToDate, %d listed, %d printouts (warm)", listed, listed + 3);
  PrintRatio(name, "raw read", AlternatingRatio(rounds, list, raw));
  ReportTotals totals{};
  totals.purchaseCount = 1;
  double printout = MicrosPerCall(
      2 * rounds, [&] { Quiet([&] { PrintCashSummaryHours(&totals, 1, 0, "1403/1/1", "10:30:00", 0, "", ""); }); });
  double item = MicrosPerCall(2 * rounds, [&] { Quiet(PrintReportItemOfFirst); });
  printf("one printout: the summary's %.3f ms, a list item's %.3f ms\n", printout / 1e3, item / 1e3);
  printf(
      "peak memory growth (VmHWM over VmRSS before): PrintSummaryReport %ld KiB at %d records, %ld KiB at %d; "
      "PrintTransDateToDate %ld KiB at %d, %ld KiB at %d\n",
      summarySmall, records / 10, summaryFull, records, listSmall, records / 10, listFull, records);

  Quiet(Journal_Init);  // close the streams before the home goes
  Quiet([&] { delete screen; });
  return 0;
}
