// Removal of queued and per-terminal records on real record files, with the real
// message screens and confirmation picture answering through the platform's keys
// and touch panel.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "JournalMaintenance.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "durable.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

// Checks that records are removed from the journal files by terminal or by whole queue, and that
// the right message or question appears. The fixture initialises the journals, sets the configured
// terminal identifiers and takes a snapshot of the global transaction record. Tests add records,
// run one delete function with its output captured or on a screen thread, and then read the files
// back or count what is left. The functions take the current terminal from the global
// m_szTerminal, so it must be set before DeleteTerminalTrans runs.
const char* const kTidA = "11111111";
const char* const kTidB = "22222222";
const char* const kTidHost = "33333333";

// An ASSERT inside a void helper ends the helper and not the calling test; the failure is still
// recorded.
void Put(const char* key, const char* value) { ASSERT_EQ(PutCfgData(key, value, int(std::strlen(value))), 0); }

void Add(int file, const char* tid, const char* trace) {
  TranObj t;
  // Clears the whole record first, so that fields not set here are the same in all test records.
  std::memset(&t, 0, sizeof t);
  std::strcpy(t.IsoFields.szTermId, tid);
  std::strcpy(t.IsoFields.szTraceNo, trace);
  ASSERT_GT(Journal_Insert(file, &t), 0);
}

// Terminal identifier and trace number of every record of the file, in order.
std::vector<std::string> Records(int file) {
  std::vector<std::string> out;
  TranObj t;
  if (Journal_MoveFirst(file) < 0) return out;
  do {
    // A failed read ends the list early, so a damaged file shows up as missing entries and not as
    // an endless loop.
    if (Journal_ReadCurrent(file, &t) < 0) break;
    out.push_back(std::string(t.IsoFields.szTermId) + "/" + t.IsoFields.szTraceNo);
  } while (Journal_MoveNext(file) >= 0);
  return out;
}

class JournalDeleteOps : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    testing::internal::GetCapturedStdout();
    Put("ACQS._1.HOST.TID", kTidHost);
    Put("VOUCHER.HOST.TID", kTidB);
    // Fills the global record with a pattern and keeps a copy, so that even a write of zeros by a
    // delete function shows up in the comparison.
    std::memset(&g_TranObj, 0x5A, sizeof g_TranObj);
    std::memcpy(&sentinel_, &g_TranObj, sizeof sentinel_);
  }
  bool TranObjUntouched() const { return std::memcmp(&g_TranObj, &sentinel_, sizeof sentinel_) == 0; }

  // Runs op with standard output captured; returns the output.
  template <typename Op>
  std::string Quiet(Op op) {
    testing::internal::CaptureStdout();
    op();
    return testing::internal::GetCapturedStdout();
  }

  ScreenHome screen_{20};
  TranObj sentinel_;
};

TEST_F(JournalDeleteOps, terminal_records_go_from_both_files_by_their_own_terminal) {
  std::strcpy(m_szTerminal, kTidA);
  Add(JOURNAL_TRANSACTION, kTidA, "000001");
  Add(JOURNAL_TRANSACTION, kTidB, "000002");
  Add(JOURNAL_TRANSACTION, kTidA, "000003");
  Add(JOURNAL_LASTTKT, kTidB, "000002");
  Add(JOURNAL_LASTTKT, kTidA, "000001");
  Add(JOURNAL_LASTTKT, kTidA, "000003");
  std::string out = Quiet([] { DeleteTerminalTrans(); });
  EXPECT_EQ(out, "") << "no message when records were found";
  EXPECT_EQ(Records(JOURNAL_TRANSACTION), std::vector<std::string>{"22222222/000002"});
  EXPECT_EQ(Records(JOURNAL_LASTTKT), std::vector<std::string>{"22222222/000002"});
  EXPECT_TRUE(TranObjUntouched()) << "the walk reads into a record of its own";
}

TEST_F(JournalDeleteOps, main_terminal_also_takes_the_voucher_hosts_records) {
  // This identifier is the one configured for ACQS._1, so the records of VOUCHER.HOST.TID, here
  // kTidB, go as well. The record of kTidA belongs to neither and stays.
  std::strcpy(m_szTerminal, kTidHost);
  for (const char* tid : {kTidB, kTidA, kTidHost, kTidB}) Add(JOURNAL_TRANSACTION, tid, "000009");
  Add(JOURNAL_LASTTKT, kTidHost, "000009");
  Quiet([] { DeleteTerminalTrans(); });
  EXPECT_EQ(Records(JOURNAL_TRANSACTION), std::vector<std::string>{"11111111/000009"});
  EXPECT_TRUE(Records(JOURNAL_LASTTKT).empty());
}

TEST_F(JournalDeleteOps, a_rewrite_that_fails_ends_and_keeps_every_record) {
  std::strcpy(m_szTerminal, kTidA);
  Add(JOURNAL_TRANSACTION, kTidA, "000001");
  Add(JOURNAL_TRANSACTION, kTidB, "000002");
  Add(JOURNAL_TRANSACTION, kTidA, "000003");
  const std::vector<std::string> before = Records(JOURNAL_TRANSACTION);
  // Files may not grow to one whole record: the journal cannot be rewritten with
  // the one record it keeps, so it must stay as it is.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  limit.rlim_cur = JOURNAL_RECORD_SIZE - 1;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  auto done = std::async(std::launch::async, [] { DeleteTerminalTrans(); });
  bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  setrlimit(RLIMIT_FSIZE, &old);
  if (!finished) {
    ADD_FAILURE() << "the deletion did not end";
    std::_Exit(1);
  }
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 3) << "nothing lost";
  EXPECT_EQ(Records(JOURNAL_TRANSACTION), before) << "all or nothing: no record of the terminal went alone";
}

TEST_F(JournalDeleteOps, empty_journal_empties_the_last_tickets_and_says_there_is_nothing) {
  std::strcpy(m_szTerminal, kTidA);
  // The ticket belongs to another terminal and is still removed: with no transactions at all, the
  // last-ticket file is emptied as a whole.
  Add(JOURNAL_LASTTKT, kTidB, "000002");
  std::string out = Quiet([] { DeleteTerminalTrans(); });
  EXPECT_EQ(out, "DB2 , MsgType:3 \n");
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 0);
  EXPECT_NE(CurrentFrame().find_text(ToVisualText("تراکنشی وجود ندارد")), nullptr);
}

TEST_F(JournalDeleteOps, settlement_queue_is_emptied_and_an_empty_one_reported_when_asked) {
  Add(JOURNAL_CONF_ADVICE, kTidA, "000001");
  Add(JOURNAL_CONF_ADVICE, kTidA, "000002");
  EXPECT_EQ(Quiet([] { DeleteSettlement(1); }), "");
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
  // The argument decides whether an empty queue is reported: 0 stays silent, 1 shows the message.
  EXPECT_EQ(Quiet([] { DeleteSettlement(0); }), "");
  EXPECT_EQ(Quiet([] { DeleteSettlement(1); }), "DB2 , MsgType:20 \n");
}

TEST_F(JournalDeleteOps, reversal_queue_is_emptied_only_on_a_yes) {
  struct Case {
    const char* answer;
    int left;
  } cases[] = {{"key esc", 2}, {"touch 75 168", 2}, {"touch 227 168", 0}, {"key enter", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Two of the answers leave both records in place, so the queue is cleared and refilled to
    // start each case with exactly two.
    Journal_Clear(JOURNAL_REVERSAL);
    Add(JOURNAL_REVERSAL, kTidA, "000001");
    Add(JOURNAL_REVERSAL, kTidA, "000002");
    ScreenThread t([] { DeleteReversal(1); });
    // The answer may be sent once the picture is up, and the count is read after Join, when the
    // delete function has returned.
    t.WaitShown();
    EXPECT_EQ(pc::control_dispatch(c.answer), "OK");
    t.Join();
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.left);
  }
  Journal_Clear(JOURNAL_REVERSAL);
  // The queue is empty here and no answer is supplied, so these calls must return without asking.
  EXPECT_EQ(Quiet([] { DeleteReversal(0); }), "");
  EXPECT_EQ(Quiet([] { DeleteReversal(1); }), "DB2 , MsgType:20 \n");
}

// The deletion as it was before it went in one pass: record by record, each
// through Journal_Delete, the walk reading again at the same cursor after a
// delete. Kept as the reference the one-pass deletion must match.
void ReferenceDeleteTerminalRecords(int n, const char* hostTid, int mainSelected) {
  TranObj record;
  if (Journal_MoveFirst(n) < 0) return;
  for (;;) {
    int index = Journal_ReadCurrent(n, &record);
    if (index < 0) break;
    bool mine = std::strncmp(record.IsoFields.szTermId, m_szTerminal, 8) == 0 ||
                (mainSelected && std::strncmp(record.IsoFields.szTermId, hostTid, 8) == 0);
    if (mine) {
      if (Journal_Delete(n, index) != 1) break;
    } else if (Journal_MoveNext(n) < 0) {
      break;
    }
  }
}

void ReferenceDeleteTerminalTrans() {
  char hostTid[11] = {0};
  GetCfgData("VOUCHER.HOST.TID", hostTid, sizeof hostTid);
  int mainSelected = IsMainTerminalSelected();
  if (Journal_GetCount(JOURNAL_TRANSACTION) == 0) {
    Journal_Clear(JOURNAL_TRANSACTION);
    Journal_Clear(JOURNAL_LASTTKT);
    UiShowMessage(MSG_ERROR, "حذف تراکنش", "تراکنشی وجود ندارد", NULL, 1000);
    return;
  }
  ReferenceDeleteTerminalRecords(JOURNAL_TRANSACTION, hostTid, mainSelected);
  ReferenceDeleteTerminalRecords(JOURNAL_LASTTKT, hostTid, mainSelected);
}

// What a deletion leaves: both files byte for byte, their counts and cursors, and
// what it printed.
struct Outcome {
  std::string journal, tickets;
  int journal_count, tickets_count, journal_cursor, tickets_cursor;
  std::string printed;
  bool operator==(const Outcome& o) const {
    return journal == o.journal && tickets == o.tickets && journal_count == o.journal_count &&
           tickets_count == o.tickets_count && journal_cursor == o.journal_cursor &&
           tickets_cursor == o.tickets_cursor && printed == o.printed;
  }
};

std::map<std::string, int> g_writes;  // durable writes by file name
void CountWrite(const char* what) { g_writes[what]++; }

TEST_F(JournalDeleteOps, one_pass_deletion_leaves_what_the_record_by_record_walk_left) {
  // A: the selected terminal, a: the same 8 characters and one more, B: the
  // voucher host, H: the main terminal, C: another one.
  std::map<char, const char*> tids = {
      {'A', kTidA}, {'a', "111111119"}, {'B', kTidB}, {'H', kTidHost}, {'C', "44444444"}};
  struct Case {
    const char* name;
    std::string journal, tickets;
    const char* selected;
  };
  std::string long_journal;
  for (int i = 0; i < 150; i++) long_journal += i % 3 ? 'C' : 'A';
  std::vector<Case> cases = {
      {"empty journal", "", "AB", kTidA},
      {"all kept", "BCB", "C", kTidA},
      {"all removed", "AAa", "AA", kTidA},
      {"alternating", "ACACAC", "CA", kTidA},
      {"first only", "ACC", "", kTidA},
      {"last only", "CCA", "A", kTidA},
      {"first and last", "ACCA", "ACA", kTidA},
      {"a run at the end", "CCAAA", "CAA", kTidA},
      {"a run at the start", "AAACC", "AAC", kTidA},
      {"one record, removed", "A", "A", kTidA},
      {"one record, kept", "C", "", kTidA},
      {"main terminal takes the voucher host's too", "HBACHB", "BHC", kTidHost},
      {"other terminal leaves the voucher host's", "HBACHB", "BHA", kTidA},
      {"150 records across blocks", long_journal, "ACA", kTidA},
  };
  DurableWriteHook old = sysSetDurableWriteHook(CountWrite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(m_szTerminal, c.selected);
    auto lay_out = [&] {
      Journal_Clear(JOURNAL_TRANSACTION);
      Journal_Clear(JOURNAL_LASTTKT);
      int trace = 1;
      for (char k : c.journal) Add(JOURNAL_TRANSACTION, tids[k], std::to_string(100000 + trace++).c_str());
      for (char k : c.tickets) Add(JOURNAL_LASTTKT, tids[k], std::to_string(200000 + trace++).c_str());
    };
    auto outcome = [&](void (*deletion)()) {
      lay_out();
      g_writes.clear();
      Outcome o;
      o.printed = Quiet(deletion);
      o.journal = ReadFileBytes(REC_FILE_NAME[JOURNAL_TRANSACTION]);
      o.tickets = ReadFileBytes(REC_FILE_NAME[JOURNAL_LASTTKT]);
      o.journal_count = Journal_GetCount(JOURNAL_TRANSACTION);
      o.tickets_count = Journal_GetCount(JOURNAL_LASTTKT);
      o.journal_cursor = g_JournalState[JOURNAL_TRANSACTION].cursor;
      o.tickets_cursor = g_JournalState[JOURNAL_LASTTKT].cursor;
      return o;
    };
    Outcome before = outcome(ReferenceDeleteTerminalTrans);
    Outcome now = outcome(DeleteTerminalTrans);
    EXPECT_TRUE(now == before) << "journal " << now.journal_count << " records (was " << before.journal_count
                               << "), cursor " << now.journal_cursor << " (was " << before.journal_cursor
                               << "); last tickets " << now.tickets_count << " (was " << before.tickets_count
                               << "), cursor " << now.tickets_cursor << " (was " << before.tickets_cursor << ")";
    for (const auto& [file, writes] : g_writes) EXPECT_LE(writes, 1) << file << ": one durable write at most";
    EXPECT_TRUE(TranObjUntouched());
  }
  sysSetDurableWriteHook(old);
}

}  // namespace
