// The duplicate check of a queued reversal when nothing matches: it walks the
// whole journal (newest first) and the last-ticket file. Figures: seconds per
// check over N journal records, and the ratio to `cat` of the same file (both
// warm, page cache filled).
//
// Usage: reversal_journal_bench [records (30000)] [directory (/tmp)]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RecordFiles.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "bench_timing.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : 30000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  std::string dir = base + "/reversal_bench_XXXXXX";
  if (mkdtemp(&dir[0]) == nullptr || chdir(dir.c_str()) != 0) {
    std::perror("temp dir");
    return 1;
  }
  // The journal written in one go (the record files are flat images).
  FILE* f = std::fopen(REC_FILE_NAME[JOURNAL_TRANSACTION], "wb");
  static TranObj t;
  std::memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  std::strcpy(t.IsoFields.szProcCode, "000000");
  std::strcpy(t.IsoFields.szAmount, "000000050000");
  for (int i = 0; i < records; ++i) {
    std::snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%06d", i % 999999 + 1);
    std::fwrite(&t, sizeof t, 1, f);
  }
  std::fclose(f);
  Quiet([] { Journal_Init(); });
  std::strcpy(t.IsoFields.szAmount, "000000099999");  // matches nothing
  Journal_Insert(JOURNAL_REVERSAL, &t);

  const int runs = 5;
  int found = IsReversalInJournal();  // warm-up fills the page cache
  auto t0 = Clock::now();
  for (int i = 0; i < runs; ++i) found |= IsReversalInJournal();
  double check = Seconds(t0) / runs;

  std::string cmd = std::string("cat ") + REC_FILE_NAME[JOURNAL_TRANSACTION] + " > /dev/null";
  if (std::system(cmd.c_str()) != 0) return 1;
  t0 = Clock::now();
  for (int i = 0; i < runs; ++i)
    if (std::system(cmd.c_str()) != 0) return 1;
  double cat = Seconds(t0) / runs;

  std::printf("IsReversalInJournal, no match, %d records (%.1f MB): %.4f s per check (found %d)\n", records,
              records * 9304.0 / 1e6, check, found);
  std::printf("cat of the journal: %.4f s; ratio %.2f\n", cat, check / cat);
  for (int n = 0; n < JOURNAL_FILE_COUNT; ++n) std::remove(REC_FILE_NAME[n]);
  if (chdir("/") == 0) rmdir(dir.c_str());
  return 0;
}
