// One idle pass (`IdleLoopPass`) at the journal ceiling with a reversal queued:
// the idle screen drawn, the duplicate check of the queued reversal (which walks
// the whole journal newest first when nothing matches), the pending icon, the idle
// wait and the end of the pass, in a temporary terminal home with the generated
// pictures, fonts and provisioning. The queues are not due (the first-send timer
// is restarted before every pass), so nothing is sent.
//
// The idle wait empties the keypad when it starts and then waits for input. Key
// '0' (which opens nothing) is queued by that emptying itself (kbFlush is wrapped
// at link time), so the wait takes it at its first poll and the figure holds one
// poll of the wait, not a person's reaction time.
//
// Figures, each beside its yardstick in alternating runs: the pass warm against a
// raw read of the journal file (128 KiB reads in order, as cat does) and against
// the duplicate check alone; the pass cold (the journal's pages dropped before
// every run, subject and yardstick alike) against the raw read cold. Peak memory:
// the growth of VmHWM over VmRSS before the run (median of three), for the pass
// and for the raw read.
//
// Usage: idle_pass_bench [records (30000)] [rounds (11)]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "Calendar.h"
#include "IdleLoop.h"
#include "OnlineProc.h"
#include "RecordFiles.h"
#include "StoreForward.h"
#include "Timers.h"
#include "TranObj.h"
#include "bench_timing.h"
#include "config.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

bool g_feedKey = false;

}  // namespace

// The idle wait's emptying of the keypad, with key '0' queued right after it
// while a pass is being measured.
extern "C" void __real_kbFlush(void);
extern "C" void __wrap_kbFlush(void) {
  __real_kbFlush();
  if (g_feedKey) pc::control_dispatch("key 0");
}

namespace {

char g_today[9];

// Journal record i: a purchase of today, approved.
void MakeRecord(int i, TranObj* t) {
  memset(t, 0, sizeof *t);
  t->TransType = TRANS_PURCHASE;
  t->AcqNo = 1;
  memcpy(t->IsoFields.szMsgCode, "0210", 4);
  memcpy(t->IsoFields.szProcCode, "000000", 6);
  memcpy(t->IsoFields.szAmount, "000000050000", 12);
  snprintf(t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo, "%06d", i % 999999 + 1);
  snprintf(t->IsoFields.szRrn, sizeof t->IsoFields.szRrn, "%012d", i);
  memcpy(t->szTranDate, g_today, 8);
  memcpy(t->IsoFields.szLocalDate, g_today + 4, 4);
  memcpy(t->IsoFields.szLocalTime, "103000", 6);
  memcpy(t->IsoFields.szTermId, "12345678", 8);
  memcpy(t->IsoFields.szPan, "603799******7890", 16);
  memcpy(t->szResultCode, "00", 2);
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

// VmHWM after f, less VmRSS before it, with the high-water mark reset first.
template <typename F>
long PeakGrowthOnceKib(F&& f) {
  FILE* c = fopen("/proc/self/clear_refs", "w");
  if (c) {
    fputs("5", c);
    fclose(c);
  }
  long before = StatusKib("VmRSS:");
  f();
  return StatusKib("VmHWM:") - before;
}

// The same, the median of three runs.
template <typename F>
long PeakGrowthKib(F&& f) {
  std::vector<double> growth;
  for (int i = 0; i < 3; i++) growth.push_back(static_cast<double>(PeakGrowthOnceKib(f)));
  return static_cast<long>(MedianOf(growth));
}

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "idle pass bench: %s\n", what);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? atoi(argv[1]) : 30000;
  int rounds = argc > 2 ? atoi(argv[2]) : 11;
  if (records < 1) records = 1;
  if (rounds < 1) rounds = 1;

  ScreenHome screen(1);
  char now[7];
  GetDateTimeText(g_today, now);
  const char* journal = REC_FILE_NAME[JOURNAL_TRANSACTION];
  Quiet([] { Journal_Init(); });
  WriteRecordFileOf<TranObj>(journal, records, MakeRecord);
  Journal_Reset(JOURNAL_TRANSACTION);
  Check(Journal_GetCount(JOURNAL_TRANSACTION) == records, "journal not written");
  // The queued reversal: a purchase request no journal record answers.
  static TranObj reversal;
  MakeRecord(records, &reversal);
  memcpy(reversal.IsoFields.szMsgCode, "0200", 4);
  memcpy(reversal.IsoFields.szAmount, "000000099999", 12);
  memset(reversal.szResultCode, 0, sizeof reversal.szResultCode);
  Check(Journal_Insert(JOURNAL_REVERSAL, &reversal) > 0, "reversal not queued");
  PutCfgData("TRANSACTION.SCHEDULE_REVERSE", "1", 1);
  m_bIsCheck400220 = 0;
  StartUpTimers();

  auto pass = [&] {
    TimeoutStart(&m_timeoutReversVerify, IDLE_QUEUE_FIRST_MS);
    double s = 0;
    Quiet([&] {
      g_feedKey = true;
      s = SecondsOf([] { IdleLoopPass(); });
      g_feedKey = false;
    });
    return s;
  };
  auto check = [] { return SecondsOf([] { IsReversalInJournal(); }); };
  auto raw = [&] { return RawReadSeconds(journal); };

  // The first pass fills the page cache, the picture cache and the fonts: its
  // peak memory is that of a terminal's first pass after start-up.
  long firstPeak = PeakGrowthOnceKib(pass);
  Check(Journal_GetCount(JOURNAL_REVERSAL) == 1, "the reversal left the queue");
  std::vector<int> icons = FrameIcons(FrameJson());
  Check(std::find(icons.begin(), icons.end(), PENDING_ICON) != icons.end(), "pending icon off");
  Check(FramePictures(FrameJson()).size() > 0, "no idle picture drawn");

  printf("idle pass bench: %d journal records (%.1f MB), a reversal queued, %d alternating rounds\n", records,
         records * (double)sizeof(TranObj) / 1e6, rounds);
  PrintRatio("IdleLoopPass (warm)", "raw read of the journal", AlternatingRatio(rounds, pass, raw));
  PrintRatio("IdleLoopPass (warm)", "the duplicate check alone", AlternatingRatio(rounds, pass, check));
  PrintRatio("IdleLoopPass (cold)", "raw read of the journal (cold)",
             AlternatingRatio(rounds, pass, raw, [&] { DropFromPageCache(journal); }));
  PrintRatio("IdleLoopPass (cold)", "the duplicate check alone (cold)",
             AlternatingRatio(rounds, pass, check, [&] { DropFromPageCache(journal); }));

  long passPeak = PeakGrowthKib(pass);
  long rawPeak = PeakGrowthKib(raw);
  printf(
      "peak memory growth (VmHWM over VmRSS before): first IdleLoopPass %ld KiB, later passes %ld KiB, raw read %ld "
      "KiB; process VmHWM %ld KiB\n",
      firstPeak, passPeak, rawPeak, StatusKib("VmHWM:"));
  Check(Journal_GetCount(JOURNAL_REVERSAL) == 1, "the reversal left the queue");

  Quiet([] { Journal_Init(); });  // the streams closed before the home goes
  return 0;
}
