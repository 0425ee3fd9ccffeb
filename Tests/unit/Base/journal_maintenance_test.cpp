// Journal maintenance on real record files and the real configuration store in a
// temporary terminal home: trace number from the journal, shift counts, terminal
// series, and emptying the journal with the last-ticket file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "JournalMaintenance.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "config.h"
#include "numbered_records.h"
#include "temp_home.h"

namespace {

// Runs the maintenance functions against real record files and a configuration store inside a
// temporary home that each test gets for itself. SetUp opens the store, then the journals, then
// fills the global g_TranObj with a pattern and keeps a copy, so a test can prove that a function
// which looks through journal records did not load one over the current transaction. Tests feed
// input through AddJournalRecord, the store or the identity file, and check return values, stored
// keys or the raw bytes of the files.
class JournalMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitializeConfig("INTERNALCFG.XML", nullptr, nullptr), 0);
    InitQuietly();
    // A non-zero pattern is used because AddJournalRecord writes mostly zero bytes: over a zeroed
    // g_TranObj, a stray clear or record load could go unnoticed.
    std::memset(&g_TranObj, 0x5A, sizeof g_TranObj);
    std::memcpy(&sentinel_, &g_TranObj, sizeof sentinel_);
  }
  // Runs before home_ is destroyed, so the streams on the old files are closed while the folder
  // still exists.
  void TearDown() override { InitQuietly(); }

  static void InitQuietly() {
    testing::internal::CaptureStdout();
    Journal_Init();
    testing::internal::GetCapturedStdout();
  }
  // Everything except the trace and shift is zero. The insert returns the new record count, so any
  // success is above 0.
  static void AddJournalRecord(const char* trace, int shift = 0) {
    TranObj t;
    std::memset(&t, 0, sizeof t);
    std::snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%s", trace);
    t.nShiftNo = shift;
    ASSERT_GT(Journal_Insert(JOURNAL_TRANSACTION, &t), 0);
  }
  bool TranObjUntouched() const { return std::memcmp(&g_TranObj, &sentinel_, sizeof sentinel_) == 0; }

  TempHome home_;
  TranObj sentinel_;
};

TEST_F(JournalMaintenanceTest, next_trace_follows_the_last_journal_record_and_leaves_the_current_record) {
  struct Case {
    std::vector<const char*> traces;
    int next;
  } cases[] = {
      {{}, 1}, {{"000500", "000123"}, 124}, {{"999999"}, 1}, {{"999998"}, 999999}, {{""}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traces.empty() ? "empty journal" : c.traces.back());
    Journal_Clear(JOURNAL_TRANSACTION);
    for (const char* t : c.traces) AddJournalRecord(t);
    EXPECT_EQ(GetNextTraceFromJournal(), c.next);
    EXPECT_TRUE(TranObjUntouched());
  }
}

TEST_F(JournalMaintenanceTest, init_trace_no_seeds_only_a_zero_trace_number) {
  struct Case {
    const char* stored;  // nullptr: no such key
    const char* last_trace;
    int after;
  } cases[] = {
      {"57", "000123", 57},
      {nullptr, "000123", 124},
      {"0", "000041", 42},
      {"0", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "missing") + " / " + (c.last_trace ? c.last_trace : "empty"));
    // Each case opens a store file of its own, named after its expected value (case57.XML,
    // case124.XML), so the "missing" case really has no key. The expected values must therefore
    // stay distinct.
    ASSERT_EQ(InitializeConfig((std::string("case") + std::to_string(c.after) + ".XML").c_str(), nullptr, nullptr), 0);
    if (c.stored) {
      ASSERT_EQ(PutCfgData("TRANSACTION.STAN", c.stored, static_cast<int>(std::strlen(c.stored))), 0);
    }
    Journal_Clear(JOURNAL_TRANSACTION);
    if (c.last_trace) AddJournalRecord(c.last_trace);
    InitTraceNo();
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), c.after);
  }
}

TEST_F(JournalMaintenanceTest, get_trace_no_flags_a_zero_trace_number_at_offset_108) {
  int32_t word;
  ASSERT_EQ(SetCfgInt("TRANSACTION.STAN", 0), 0);
  EXPECT_EQ(GetTraceNo(), 0);
  // Copied out with memcpy because the test addresses the word by its byte offset, not by a field
  // name. SetUp left 0x5A bytes here, so both the 1 and the later 0 must have been written by
  // GetTraceNo.
  std::memcpy(&word, reinterpret_cast<const uint8_t*>(&g_TranObj) + 108, sizeof word);
  EXPECT_EQ(word, 1);
  ASSERT_EQ(SetCfgInt("TRANSACTION.STAN", 4711), 0);
  EXPECT_EQ(GetTraceNo(), 4711);
  std::memcpy(&word, reinterpret_cast<const uint8_t*>(&g_TranObj) + 108, sizeof word);
  EXPECT_EQ(word, 0);
}

TEST_F(JournalMaintenanceTest, count_of_a_shift_counts_its_records_or_all_when_shifts_are_off) {
  EXPECT_EQ(CountTransOfShift(1), 0);
  // Shifts 1, 2, 1, 3: with shifts off the argument is ignored and all 4 count; with shifts on,
  // shift 1 has 2, shift 3 has 1 and shift 4 has none.
  for (int shift : {1, 2, 1, 3}) AddJournalRecord("000001", shift);
  ASSERT_EQ(PutCfgData("SHIFT.STATUS", "0", 1), 0);
  EXPECT_EQ(CountTransOfShift(1), 4);
  ASSERT_EQ(PutCfgData("SHIFT.STATUS", "1", 1), 0);
  EXPECT_EQ(CountTransOfShift(1), 2);
  EXPECT_EQ(CountTransOfShift(3), 1);
  EXPECT_EQ(CountTransOfShift(4), 0);
  EXPECT_TRUE(TranObjUntouched());
}

TEST_F(JournalMaintenanceTest, terminal_series_from_the_first_serial_character) {
  struct Case {
    const char* serial;
    int series;
  } cases[] = {
      {"300000001234", 3},
      {"512345678901", 5},
      {"712345678901", 7},
      {"912345678901", 9},
      {"112345678901", 0},
      {"812345678901", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    WriteFileBytes(home_.path("keys/identity.txt"), std::string("SERIAL=") + c.serial + "\nMODULES=lan\n");
    EXPECT_EQ(GetTerminalSeries(), c.series);
  }
}

TEST_F(JournalMaintenanceTest, clearing_empties_journal_and_last_ticket_only) {
  // Each record carries its own file's index as its number, so the checks at the end also show
  // that no record moved between files. A result of 1 proves the file was empty before.
  for (int n : {JOURNAL_CONF_ADVICE, JOURNAL_LASTTKT, JOURNAL_REVERSAL})
    ASSERT_EQ(Journal_Insert(n, NumberedRecord(n).data()), 1);
  AddJournalRecord("000001");
  AddJournalRecord("000002");
  EXPECT_EQ(GetTransCount(), 2);
  ClearTransAndLastTicket();
  EXPECT_EQ(GetTransCount(), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 0);
  // The raw bytes are read as well, since a count of 0 alone would not show that the file itself
  // was emptied.
  EXPECT_EQ(ReadFileBytes(REC_FILE_NAME[JOURNAL_TRANSACTION]), "");
  EXPECT_EQ(ReadFileBytes(REC_FILE_NAME[JOURNAL_LASTTKT]), "");
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[JOURNAL_CONF_ADVICE]), std::vector<int32_t>{JOURNAL_CONF_ADVICE});
  EXPECT_EQ(NumbersOnDisk(REC_FILE_NAME[JOURNAL_REVERSAL]), std::vector<int32_t>{JOURNAL_REVERSAL});
}

}  // namespace
