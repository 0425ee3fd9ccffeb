// The reprint searches on the in-process platform, keys pressed as a person
// would: by trace number (padded to 6 digits), by reference number (exact), and
// the newest printable record; records not approved are passed over, and a
// search that finds nothing says so on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "Reprints.h"
#include "StdEntry.h"
#include "config.h"
#include "pc_internal.h"
#include "receipt_home.h"
#include "screen_keys.h"

namespace {

// Compares whole paths, so the caller gives the picture exactly as the frame lists it,
// "../images/" included.
bool HasPicture(const std::string& frame, const std::string& file) {
  for (const std::string& p : FramePictures(frame))
    if (p == file) return true;
  return false;
}

// Each test gets a fresh fixture and starts with the transaction journal emptied, so the records
// it inserts are the only ones a search can meet. Insertion order is the record order: later
// inserts are newer.
class ReprintSearch : public ::testing::Test {
 protected:
  void SetUp() override { Journal_Clear(JOURNAL_TRANSACTION); }
  // Journals a record as the journal keeps it.
  static void Journal(TranObj t) {
    TranObj stored;
    MakeStoredRecord(&t, &stored, JOURNAL_TRANSACTION);
    // A fatal assertion leaves only this helper, which must return void for it to compile; the
    // calling test still runs on after a failed insert.
    ASSERT_GT(Journal_Insert(JOURNAL_TRANSACTION, &stored), 0);
  }
  static TranObj Record(int type, const char* trace, const char* rrn, const char* code) {
    TranObj t = ApprovedRecord(type);
    std::strcpy(t.IsoFields.szTraceNo, trace);
    std::strcpy(t.IsoFields.szRrn, rrn);
    // Copies exactly two bytes and no terminator, so code needs at least two characters, such as
    // "00" or "51".
    std::memcpy(t.szResultCode, code, 2);
    return t;
  }
  // Runs the search, typing keys (then Enter) into its entry screen.
  int RunWithEntry(int (*search)(), const std::string& keys, const char* picture) {
    // The search blocks on its entry screen, so it runs on its own thread while this one presses
    // the keys. 99 is a placeholder that the search overwrites.
    int result = 99;
    ScreenThread run([&] { result = search(); });
    // Without this wait the frame could be read, and keys sent, before the entry screen is up.
    run.WaitShown();
    EXPECT_TRUE(HasPicture(FrameJson(), picture)) << FrameJson();
    if (keys == "esc") {
      PressKey("esc");
    } else {
      TypeKeys(keys);
      PressKey("enter");
    }
    // The lambda writes result by reference, so it may be read only after the thread has ended.
    run.Join();
    return result;
  }
  ReceiptHome home_;
};

TEST_F(ReprintSearch, trace_entry_is_padded_and_finds_the_first_approved_match) {
  // "123" is padded to "000123". The first record matches but carries "51" and is skipped, the
  // second is printed, the third matches too but comes later, and "001234" differs once padded.
  Journal(Record(TRANS_PURCHASE, "000123", "111111111111", "51"));
  Journal(Record(TRANS_PURCHASE, "000123", "222222222222", "00"));
  Journal(Record(TRANS_PURCHASE, "000123", "333333333333", "00"));
  Journal(Record(TRANS_PURCHASE, "001234", "444444444444", "00"));
  EXPECT_EQ(RunWithEntry(ReprintByTrace, "123", "../images/GetTrace.png"), REPRINT_PRINTED);
  EXPECT_STREQ(m_szNameOfReport, "چاپ تراکنش با پیگیری");
  std::vector<Printout> printouts = home_.Printouts();
  ASSERT_EQ(printouts.size(), 1u);
  EXPECT_TRUE(Drew(printouts[0], "123/222222222222"));
  EXPECT_TRUE(DrewFarsi(printouts[0], "خرید-رسید مجدد"));
  EXPECT_STREQ(g_TranObj.IsoFields.szRrn, "222222222222") << "the record found is the current one";
}

TEST_F(ReprintSearch, reference_number_must_match_as_entered) {
  Journal(Record(TRANS_PURCHASE, "000123", "456789012345", "00"));
  // Eleven digits that are a prefix of the stored twelve: neither a partial match nor padding may
  // find the record.
  EXPECT_EQ(RunWithEntry(ReprintByRRN, "45678901234", "../images/GetRRN.png"), REPRINT_NOT_FOUND);
  EXPECT_TRUE(HasPicture(FrameJson(), "../images/Error_Found.png"));
  EXPECT_TRUE(home_.Printouts().empty());
  EXPECT_EQ(RunWithEntry(ReprintByRRN, "456789012345", "../images/GetRRN.png"), REPRINT_PRINTED);
  EXPECT_STREQ(m_szNameOfReport, "چاپ تراکنش با شماره مرجع");
  ASSERT_EQ(home_.Printouts().size(), 1u);
  EXPECT_TRUE(Drew(home_.Printouts()[0], "123/456789012345"));
}

TEST_F(ReprintSearch, cancelled_entry_returns_its_result_and_prints_nothing) {
  // The journal needs a record here, because with an empty one the search ends before showing its
  // entry screen.
  Journal(Record(TRANS_PURCHASE, "000123", "456789012345", "00"));
  EXPECT_EQ(RunWithEntry(ReprintByTrace, "esc", "../images/GetTrace.png"), ENTRY_CANCEL);
  EXPECT_TRUE(home_.Printouts().empty());
  EXPECT_FALSE(HasPicture(FrameJson(), "../images/Error_Found.png"));
}

TEST_F(ReprintSearch, an_empty_journal_asks_for_nothing) {
  int result = 99;
  // No wait for a screen and no keys: the search must return by itself, or Join would block.
  ScreenThread run([&] { result = ReprintByTrace(); });
  run.Join();
  EXPECT_EQ(result, REPRINT_NOT_FOUND);
  EXPECT_TRUE(HasPicture(FrameJson(), "../images/Error_Found.png"));
  EXPECT_FALSE(HasPicture(FrameJson(), "../images/GetTrace.png"));
  ScreenThread last([&] { result = ReprintLastTrans(); });
  last.Join();
  EXPECT_EQ(result, REPRINT_NOT_FOUND);
  EXPECT_TRUE(HasPicture(FrameJson(), "../images/Error_Found.png"));
  EXPECT_TRUE(home_.Printouts().empty());
}

TEST_F(ReprintSearch, last_passes_over_balances_and_declines) {
  // Searched from the newest back: 000122 is approved but a balance, 000121 is a purchase with
  // "51", so the voucher 000120 is printed.
  Journal(Record(TRANS_VOUCHER, "000120", "120120120120", "00"));
  Journal(Record(TRANS_PURCHASE, "000121", "121121121121", "51"));
  Journal(Record(TRANS_BALANCE, "000122", "122122122122", "00"));
  EXPECT_EQ(ReprintLastTrans(), REPRINT_PRINTED);
  std::vector<Printout> printouts = home_.Printouts();
  ASSERT_EQ(printouts.size(), 1u);
  EXPECT_TRUE(DrewFarsi(printouts[0], "خرید شارژ-رسید مجدد"));
  EXPECT_TRUE(Drew(printouts[0], "120/120120120120"));
}

TEST_F(ReprintSearch, last_with_nothing_printable_shows_error_found_for_a_second) {
  Journal(Record(TRANS_PURCHASE, "000121", "121121121121", "51"));
  Journal(Record(TRANS_BALANCE, "000122", "122122122122", "00"));
  // Frame number and tones are sampled just before the call, so that only what the search itself
  // publishes or plays is judged.
  unsigned long before = FrameSeq();
  pc::clear_tones();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReprintLastTrans(), REPRINT_NOT_FOUND);
  auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GT(FrameSeq(), before) << "the picture is published, not only drawn";
  EXPECT_TRUE(HasPicture(FrameJson(), "../images/Error_Found.png")) << FrameJson();
  // The call itself holds the picture, so its duration on the steady clock, which clock changes
  // don't affect, is at least 1000 ms.
  EXPECT_GE(held.count(), 1000);
  EXPECT_TRUE(pc::tones().empty()) << "no beep";
  EXPECT_TRUE(home_.Printouts().empty());
}

}  // namespace
