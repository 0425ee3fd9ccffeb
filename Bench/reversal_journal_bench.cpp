// The duplicate check of a queued reversal when nothing matches: it walks the
// whole journal newest first, then the last-ticket file. Each figure beside a raw
// read of the journal file (128 KiB reads in order, as cat does) in alternating
// runs: warm (page cache filled) and cold (the journal's pages dropped from the
// page cache before every run, subject and yardstick alike); the cold check also
// beside a forward read that gets the read-ahead the backward walk asks for.
//
// Usage: reversal_journal_bench [records (30000)] [directory (/tmp)] [rounds (11)]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RecordFiles.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "bench_timing.h"

namespace {

// Writes `records` journal-like records straight to the file.
void WriteRecords(const char* name, int records, TranObj* t) {
  FILE* f = std::fopen(name, "wb");
  if (!f) std::exit(1);
  for (int i = 0; i < records; ++i) {
    std::snprintf(t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo, "%06d", i % 999999 + 1);
    if (std::fwrite(t, sizeof *t, 1, f) != 1) std::exit(1);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : 30000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  int rounds = argc > 3 ? std::atoi(argv[3]) : 11;
  std::string dir = base + "/reversal_bench_XXXXXX";
  if (mkdtemp(&dir[0]) == nullptr || chdir(dir.c_str()) != 0) {
    std::perror("temp dir");
    return 1;
  }
  const char* journal = REC_FILE_NAME[JOURNAL_TRANSACTION];
  static TranObj t;
  std::memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  std::strcpy(t.IsoFields.szProcCode, "000000");
  std::strcpy(t.IsoFields.szAmount, "000000050000");
  WriteRecords(journal, records, &t);
  WriteRecords(REC_FILE_NAME[JOURNAL_LASTTKT], 20, &t);  // a full last-ticket file
  Quiet([] { Journal_Init(); });
  std::strcpy(t.IsoFields.szAmount, "000000099999");  // matches nothing
  Journal_Insert(JOURNAL_REVERSAL, &t);

  std::printf("reversal journal bench: %d records (%.1f MB) in %s, %d alternating rounds\n", records,
              records * 9304.0 / 1e6, dir.c_str(), rounds);
  int found = IsReversalInJournal();  // fills the page cache
  auto check = [&] { return SecondsOf([&] { found |= IsReversalInJournal(); }); };
  auto raw = [&] { return RawReadSeconds(journal); };

  PrintRatio("IsReversalInJournal, no match (warm)", "raw read of the journal", AlternatingRatio(rounds, check, raw));

  DropFromPageCache(journal);
  std::printf("journal pages resident after a drop: %.1f%%\n", 100 * ResidentFraction(journal));
  PrintRatio("IsReversalInJournal, no match (cold)", "raw read of the journal",
             AlternatingRatio(rounds, check, raw, [&] { DropFromPageCache(journal); }));
  // The same read-ahead as the backward walk asks for, in the forward direction:
  // what the walk costs once direction is out of the comparison.
  PrintRatio("IsReversalInJournal, no match (cold)", "read in order with the same advice",
             AlternatingRatio(
                 rounds, check, [&] { return AdvisedReadSeconds(journal); }, [&] { DropFromPageCache(journal); }));
  if (found) std::printf("unexpected: a record matched\n");

  Quiet([] { Journal_Init(); });  // close the streams before the files go
  for (int n = 0; n < JOURNAL_FILE_COUNT; ++n) std::remove(REC_FILE_NAME[n]);
  if (chdir("/") == 0) rmdir(dir.c_str());
  return found ? 1 : 0;
}
