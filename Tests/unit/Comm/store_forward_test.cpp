// Store and forward on real record files and the real configuration store in a
// temporary terminal home, with a scripted loopback host where something is
// sent: what the queues and the journal keep, the duplicate check, the advice
// gate behind an owed reversal, dropping an advice that cannot be formed, the
// day rule of the reversal schedule and the trace number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Calendar.h"
#include "ConfigAccess.h"
#include "Connection.h"
#include "RecordFiles.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "pc_internal.h"
#include "scripted_host.h"
#include "temp_home.h"

namespace {

// The PAN is also the start of the track 2 text, so a file that may hold the PAN has to be
// searched for the part after it as well.
const char kPan[] = "5894631234567890";
const char kTrack2[] = "5894631234567890=2512101";
const char kVoucherPin[] = "7391046628501937";

// Builds a request as the queues hold it. The record is zeroed first, so fields not set here are
// empty and the text fields end in a zero. Tests vary the trace number, amount and type; the other
// fields stay equal, so two records with the same trace and amount also agree in processing code.
TranObj Purchase(const char* trace, const char* amount = "000000050000", int type = TRANS_PURCHASE) {
  TranObj t;
  std::memset(&t, 0, sizeof t);
  t.TransType = type;
  t.AcqNo = 1;
  t.nCommType = COMMS_MEDIA_IP;  // queued while the link was on IP
  std::snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, "0200");
  std::snprintf(t.IsoFields.szPan, sizeof t.IsoFields.szPan, "%s", kPan);
  std::snprintf(t.IsoFields.szProcCode, sizeof t.IsoFields.szProcCode, "000000");
  std::snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "%s", amount);
  std::snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%s", trace);
  std::snprintf(t.IsoFields.szLocalTime, sizeof t.IsoFields.szLocalTime, "101500");
  std::snprintf(t.IsoFields.szTermId, sizeof t.IsoFields.szTermId, "12345678");
  std::snprintf(t.IsoFields.szMerchantId, sizeof t.IsoFields.szMerchantId, "000000000012345");
  std::snprintf(t.IsoFields.szTrack2, sizeof t.IsoFields.szTrack2, "%s", kTrack2);
  std::snprintf(t.IsoFields.szEntryMode, sizeof t.IsoFields.szEntryMode, "021");
  std::snprintf(t.IsoFields.szField25, sizeof t.IsoFields.szField25, "10");
  std::snprintf(t.IsoFields.szCurrency, sizeof t.IsoFields.szCurrency, "364");
  std::memcpy(t.IsoFields.ucPinBlock, "\x70\xE5\x35\xF9\xB5\x88\x9C\x4F", 8);
  // The PIN block sits in two places in the record, and both have to be absent from what is
  // written to a file.
  std::memcpy(t.ucPinBlockCopy, "\x70\xE5\x35\xF9\xB5\x88\x9C\x4F", 8);
  t.ucNII[1] = 0x03;
  std::memcpy(t.ucTPDU, "\x60\x00\x03\x00\x00", 5);
  char today[9], now[7];
  GetDateTimeText(today, now);
  // The date text is year, month, day, and the field takes month and day: "20250314" gives "0314".
  std::snprintf(t.IsoFields.szLocalDate, sizeof t.IsoFields.szLocalDate, "%.4s", today + 4);
  std::snprintf(t.szTranDate, sizeof t.szTranDate, "%s", today);
  return t;
}

// The approved reply of a purchase as the journal and the advice queue get it.
TranObj Approved(const char* trace, const char* amount = "000000050000") {
  // Starts from the same request, so the reply agrees with a queued Purchase of the same trace
  // number and amount, which is what the duplicate check needs to match them.
  TranObj t = Purchase(trace, amount);
  std::snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, "0210");
  std::snprintf(t.IsoFields.szRespCode, sizeof t.IsoFields.szRespCode, "00");
  std::memcpy(t.szResultCode, "00", 2);
  std::snprintf(t.IsoFields.szRrn, sizeof t.IsoFields.szRrn, "000000123456");
  return t;
}

// Journal_Insert is taken to have worked when it returns more than 0. As in any void helper, the
// ASSERT ends this function and not the test that called it.
void Insert(int file, const TranObj& t) { ASSERT_GT(Journal_Insert(file, &t), 0); }

// Gives each test its own terminal home, an open configuration store and initialised record files.
// It also fills the current record with a known pattern, because queue work done in the background
// must not disturb the sale in progress.
class StoreForwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(20);
    ASSERT_EQ(OpenConfigStore(), 0);
    Quiet([] { Journal_Init(); });
    // A non-zero pattern makes a stray write visible even if it writes zeros. TransType is set
    // before the copy is taken, so the sentinel includes it.
    std::memset(&g_TranObj, 0x5A, sizeof g_TranObj);
    g_TranObj.TransType = TRANS_PURCHASE;
    std::memcpy(&sentinel_, &g_TranObj, sizeof sentinel_);
  }
  void TearDown() override {
    Comms_Disconnect();
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    // The scale is not tied to the fixture object, so it is put back to 1 for whatever test runs
    // next.
    pc::set_time_scale(1);
  }
  template <typename F>
  static std::string Quiet(F f) {
    // GoogleTest allows one stdout capture at a time, so calls to Quiet must not be nested. The
    // text is returned because one test checks what was printed.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
  // Compares whole records, padding included. That holds because the sentinel was taken with
  // memcpy and not by assigning fields. Tests that load their own record into g_TranObj cannot use
  // it.
  bool TranObjUntouched() const { return std::memcmp(&g_TranObj, &sentinel_, sizeof sentinel_) == 0; }
  static std::string FileBytes(int file) { return ReadFileBytes(REC_FILE_NAME[file]); }
  // Connecting records the medium in the current record.
  void Connect() {
    ASSERT_EQ(ConnectToHost(0), 0);
    // Just this field is taken over, so any other change that connecting made to the record would
    // still fail TranObjUntouched.
    sentinel_.nCommType = g_TranObj.nCommType;
  }

  TempHome home_;
  TranObj sentinel_;
};

// One voucher record goes to all three files through the program's own save functions. The secrets
// must be removed from the written copy and not from the current record, which is compared with
// the original afterwards.
TEST_F(StoreForwardTest, written_records_hold_no_track2_pin_block_or_voucher_pin_and_the_journal_masks_the_pan) {
  TranObj t = Approved("000042");
  t.TransType = TRANS_VOUCHER;
  std::snprintf(t.szVoucherPin, sizeof t.szVoucherPin, "%s", kVoucherPin);
  std::memcpy(&g_TranObj, &t, sizeof t);
  EXPECT_EQ(SaveTransData(), 0);
  EXPECT_EQ(SaveReversalTranData(), 0);
  EXPECT_EQ(SaveAdviceTranData(), 0);
  EXPECT_EQ(std::memcmp(&g_TranObj, &t, sizeof t), 0) << "the current record is not changed by writing it";
  for (int file : {JOURNAL_TRANSACTION, JOURNAL_REVERSAL, JOURNAL_CONF_ADVICE}) {
    SCOPED_TRACE(REC_FILE_NAME[file]);
    std::string bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(JOURNAL_RECORD_SIZE));
    EXPECT_FALSE(HoldsSecret(bytes, kVoucherPin));
    EXPECT_FALSE(HoldsSecret(bytes, kTrack2));
    // The queue files hold the full PAN, so searching for the whole track 2 text would miss a copy
    // without its PAN part. This looks for the separator and what follows.
    EXPECT_FALSE(HoldsSecret(bytes, "=2512101"));
    EXPECT_FALSE(HoldsSecret(bytes, std::string("\x70\xE5\x35\xF9\xB5\x88\x9C\x4F", 8)));
    // The reversal and advice files keep the PAN in the clear, and the journal must not.
    EXPECT_EQ(bytes.find(kPan) != std::string::npos, file != JOURNAL_TRANSACTION);
  }
  // The mask keeps the first six and last four digits: 5894631234567890 becomes 589463******7890.
  EXPECT_NE(FileBytes(JOURNAL_TRANSACTION).find("589463******7890"), std::string::npos);
}

// A record is journalled when three things hold together: a queued type, the message code 0210 and
// the result code 00. Each refused row breaks at least one of them.
TEST_F(StoreForwardTest, the_journal_keeps_only_approved_0210_replies_of_queued_types) {
  struct Case {
    int type;
    const char* mti;
    const char* code;
    int journaled;
  } cases[] = {
      {TRANS_PURCHASE, "0210", "00", 1}, {TRANS_VOUCHER, "0210", "00", 1},  {TRANS_BILL, "0210", "00", 1},
      {TRANS_TOPUP, "0210", "00", 1},    {TRANS_BALANCE, "0210", "00", 0},  {TRANS_KEY_INJECTION, "0810", "00", 0},
      {TRANS_PURCHASE, "0200", "00", 0}, {TRANS_PURCHASE, "0210", "51", 0}, {TRANS_PURCHASE, "02100", "00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.mti + " " + c.code);
    Journal_Clear(JOURNAL_TRANSACTION);
    TranObj t = Approved("000001");
    t.TransType = c.type;
    // Five characters are let through so that "02100" reaches the record whole; it must not pass
    // on its first four.
    std::snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, "%.5s", c.mti);
    std::memcpy(t.szResultCode, c.code, 2);
    std::memcpy(&g_TranObj, &t, sizeof t);
    // SaveTransData returns 0 also when it journals nothing, so the record count is what tells the
    // cases apart.
    EXPECT_EQ(SaveTransData(), 0);
    EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), c.journaled);
  }
}

// The number runs from 1 to 999999 and skips 0 both ways: 999999 steps up to 1, and 1 steps down
// to 999999. A stored 0 is seeded with the last journal trace plus one: "000123" gives 124, hence
// 125 after an increase and 123 after a decrease. With an empty journal the seed is 1, hence 2 and
// 999999.
TEST_F(StoreForwardTest, trace_number_steps_within_six_digits_and_seeds_from_the_journal_without_touching_the_record) {
  struct Case {
    int stored;
    const char* lastJournal;  // nullptr: empty journal
    int afterIncrease;
    int afterDecrease;
  } cases[] = {
      {5, nullptr, 6, 4},      {999999, nullptr, 1, 999998}, {1, nullptr, 2, 999999},
      {0, "000123", 125, 123}, {0, nullptr, 2, 999999},      {1000000, nullptr, 1, 999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Journal_Clear(JOURNAL_TRANSACTION);
    if (c.lastJournal) Insert(JOURNAL_TRANSACTION, Approved(c.lastJournal));
    SetCfgInt("TRANSACTION.STAN", c.stored);
    IncreaseTraceNo();
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), c.afterIncrease);
    // IncreaseTraceNo has overwritten the stored value, so it is put back before the step down is
    // tried from the same start.
    SetCfgInt("TRANSACTION.STAN", c.stored);
    DecTraceNo();
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), c.afterDecrease);
    EXPECT_TRUE(TranObjUntouched());
  }
}

// The queued reversal has trace 77. It counts as a duplicate when the journal, the last tickets or
// the advices hold an approval with the same trace, amount and processing code; an amount of 50001
// against 50000 is enough to keep it owed.
TEST_F(StoreForwardTest, duplicate_check_matches_trace_amount_and_processing_code_in_journal_last_tickets_or_advices) {
  struct Case {
    const char* name;
    bool inJournal, inLastTicket, inAdvice;
    const char* journalAmount;
    int duplicate;
    int journalAfter;  // records in the journal after the check
  } cases[] = {
      {"journal match", true, false, false, "000000050000", 1, 3},
      {"last-ticket match", false, true, false, "000000050000", 1, 2},
      {"other amount", true, false, false, "000000050001", 0, 3},
      {"empty journal", false, false, false, "000000050000", 0, 0},
      // The program ended after queueing the advice, before the journal append:
      // the journal record comes back from the advice, the reversal is dropped.
      {"advice only, empty journal", false, false, true, "000000050000", 1, 1},
      {"advice only, journal of others", false, true, true, "000000050000", 1, 3},
      {"advice and journal", true, false, true, "000000050000", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int f : {JOURNAL_TRANSACTION, JOURNAL_LASTTKT, JOURNAL_REVERSAL, JOURNAL_CONF_ADVICE}) Journal_Clear(f);
    Insert(JOURNAL_REVERSAL, Purchase("000077"));
    if (c.inJournal || c.inLastTicket) {
      // The matching record lies between traces 76 and 78, so looking at just the first or last
      // journal record would not find it.
      Insert(JOURNAL_TRANSACTION, Approved("000076"));
      if (c.inJournal) Insert(JOURNAL_TRANSACTION, Approved("000077", c.journalAmount));
      Insert(JOURNAL_TRANSACTION, Approved("000078"));
    }
    // In the row with both flags set, inLastTicket serves to fill the journal with other records.
    // The last-ticket file stays empty there, so the advice is the sole match.
    if (c.inLastTicket && !c.inAdvice) Insert(JOURNAL_LASTTKT, Approved("000077"));
    if (c.inAdvice) {
      Insert(JOURNAL_CONF_ADVICE, Approved("000075"));
      TranObj advice = Approved("000077");
      TranObj stored;
      // The advice is put through MakeStoredRecord first, so the check works on a record in the
      // form the queue file holds. Trace 75 stands ahead of it, so the match is not the first
      // advice.
      MakeStoredRecord(&advice, &stored, JOURNAL_CONF_ADVICE);
      Insert(JOURNAL_CONF_ADVICE, stored);
    }
    EXPECT_EQ(IsReversalInJournal(), c.duplicate);
    // The second call meets the journal record that the first one may have restored and must not
    // append it again: for an advice with an empty journal the count stays at 1.
    EXPECT_EQ(CheckStaleReversal(), c.duplicate);
    EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), c.journalAfter) << "a restored record is restored once";
    // Nothing is connected: a reversal that had to be sent is not delivered.
    int delivered = 0;
    Quiet([&] { delivered = ReversalTranProc(0); });
    // For a duplicate nothing is owed any more, so the result is 1 without a connection. Otherwise
    // the request would have to be sent, the result is 0 and the reversal stays queued.
    EXPECT_EQ(delivered, c.duplicate);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.duplicate ? 0 : 1);
    EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), c.inAdvice ? 2 : 0) << "the advice stays to be sent";
    EXPECT_TRUE(TranObjUntouched());
    if (c.inAdvice && !c.inJournal) {
      // The restored record is the journal's copy: PAN masked, nothing secret.
      TranObj last;
      // A restored record is appended, so it is the last one even when the journal already held 76
      // and 78.
      ASSERT_GE(Journal_MoveLast(JOURNAL_TRANSACTION), 0);
      ASSERT_GE(Journal_ReadCurrent(JOURNAL_TRANSACTION, &last), 0);
      EXPECT_STREQ(last.IsoFields.szTraceNo, "000077");
      EXPECT_STREQ(last.IsoFields.szMsgCode, "0210");
      EXPECT_STREQ(last.IsoFields.szPan, "589463******7890");
      EXPECT_EQ(last.IsoFields.szTrack2[0], '\0');
    }
  }
}

// VerifyTranProc returns 0 and touches neither queue while a reversal is owed. The traces 10 and 9
// differ, so the reversal cannot be cleared as a duplicate of the advice.
TEST_F(StoreForwardTest, an_advice_waits_while_a_reversal_is_owed_and_one_without_reference_number_is_dropped) {
  Insert(JOURNAL_REVERSAL, Purchase("000010"));
  Insert(JOURNAL_CONF_ADVICE, Approved("000009"));
  int result = -1;
  Quiet([&] { result = VerifyTranProc(0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  EXPECT_TRUE(TranObjUntouched());

  // The reversal has to go first, or it would hold back the second advice as well and the missing
  // reference number would not be reached.
  ClearReversal();
  Journal_Clear(JOURNAL_CONF_ADVICE);
  TranObj noRrn = Approved("000011");
  noRrn.IsoFields.szRrn[0] = '\0';
  Insert(JOURNAL_CONF_ADVICE, noRrn);
  std::string out = Quiet([&] { result = VerifyTranProc(0); });
  // Dropping the advice counts as done: the result is 1 although nothing was sent, and the queue
  // does not stay blocked by a record that cannot be formed.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
  EXPECT_NE(out.find("000011"), std::string::npos);
  EXPECT_EQ(out.find(kPan), std::string::npos);
  // The message names the trace number and no part of the card number, so even the six digits a
  // masked PAN would show must be absent.
  EXPECT_EQ(out.find("589463"), std::string::npos);
  EXPECT_TRUE(TranObjUntouched());
}

// The first reply is a 0210, which does not settle a reversal: the record stays and the schedule
// goes from "1" to "0". In the second round the reversal is delivered, the record is deleted and
// the schedule reads "1".
TEST_F(StoreForwardTest, reversal_of_an_earlier_day_clears_the_schedule_until_a_0430_deletes_it) {
  ScriptedHost host;
  host.Configure();
  struct Case {
    const char* replyMti;
    int delivered;
    const char* schedule;
  } cases[] = {{"0210", 0, "0"}, {"", 1, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replyMti);
    ClearReversal();
    // Set again in each round because the first one ends with "0".
    PutCfgData("TRANSACTION.SCHEDULE_REVERSE", "1", 1);
    TranObj old = Purchase("000031");
    char today[9], now[7];
    // Only the day is changed and the month is kept: on "20250314" the record gets "0301", and on
    // the first of a month it gets day 02.
    GetDateTimeText(today, now);
    // A day of month other than today's.
    std::snprintf(old.IsoFields.szLocalDate, sizeof old.IsoFields.szLocalDate, "%.2s%02d", today + 4,
                  std::atoi(today + 6) == 1 ? 2 : 1);
    Insert(JOURNAL_REVERSAL, old);
    HostStep step;
    step.mti = c.replyMti;
    // The reply is scripted before connecting, so the host has it ready when the request arrives.
    host.Push(step);
    Connect();
    int delivered = -1;
    Quiet([&] { delivered = ReversalTranProc(0); });
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(StoredValue("TRANSACTION.SCHEDULE_REVERSE"), c.schedule);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.delivered ? 0 : 1);
    EXPECT_TRUE(TranObjUntouched());
  }
  std::vector<std::string> mtis = host.Mtis();
  ASSERT_EQ(mtis.size(), 2u);
  EXPECT_EQ(mtis[0], "0420");
  EXPECT_EQ(mtis[1], "0420");
}

// After a 91 the advice stays queued and a reversal record stands beside it; after a 00 both files
// are empty.
TEST_F(StoreForwardTest, an_advice_answered_00_is_deleted_and_one_answered_91_stays_with_its_reversal_copy) {
  ScriptedHost host;
  host.Configure();
  struct Case {
    const char* code;
    int delivered, adviceLeft, reversalLeft;
  } cases[] = {{"91", 0, 1, 1}, {"00", 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Journal_Clear(JOURNAL_CONF_ADVICE);
    // The 91 round leaves a reversal behind, and an owed reversal holds advices back, so without
    // this the 00 round would not get to send its advice.
    ClearReversal();
    Insert(JOURNAL_CONF_ADVICE, Approved("000050"));
    HostStep step;
    step.code = c.code;
    host.Push(step);
    Connect();
    int delivered = -1;
    Quiet([&] { delivered = VerifyTranProc(0); });
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), c.adviceLeft);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.reversalLeft);
    EXPECT_TRUE(TranObjUntouched());
  }
  for (const std::string& mti : host.Mtis()) EXPECT_EQ(mti, "0220");
}

// REVERSAL.DB may hold several requests (a retry goes out under a new trace
// number while the first attempt's copy stays): a duplicate check drops only the
// reversal it matched, and a reply removes only the copies of its own request.
TEST_F(StoreForwardTest, a_journalled_first_reversal_leaves_alone_and_the_second_still_goes) {
  ScriptedHost host;
  host.Configure();
  Insert(JOURNAL_TRANSACTION, Approved("000061"));
  Insert(JOURNAL_REVERSAL, Purchase("000061"));
  Insert(JOURNAL_REVERSAL, Purchase("000062"));
  // The idle check: the first goes, the second stays queued.
  EXPECT_EQ(CheckStaleReversal(), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);

  // The idle check has already removed trace 61, so both reversals are queued afresh to try the
  // same rule on the sending path. The journal still holds the approval of 61.
  ClearReversal();
  Insert(JOURNAL_REVERSAL, Purchase("000061"));
  Insert(JOURNAL_REVERSAL, Purchase("000062"));
  Connect();
  int delivered = -1;
  Quiet([&] { delivered = ReversalTranProc(0); });
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  std::vector<TranObj> sent = host.Requests();
  // One request for two queued reversals: 61 is dropped as journalled, and 62 goes out as a 0420
  // although its record was queued with message code 0200.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_STREQ(sent[0].IsoFields.szMsgCode, "0420");
  EXPECT_STREQ(sent[0].IsoFields.szTraceNo, "000062");
  EXPECT_TRUE(TranObjUntouched());
}

// Two equal copies of trace 71 are queued with one of another processing code between them. Both
// copies must go, so the removal has to carry on past a record that does not match.
TEST_F(StoreForwardTest, an_approval_removes_only_the_reversal_copies_of_its_own_request) {
  Insert(JOURNAL_REVERSAL, Purchase("000070"));
  Insert(JOURNAL_REVERSAL, Purchase("000071"));
  TranObj otherCode = Purchase("000071");
  std::snprintf(otherCode.IsoFields.szProcCode, sizeof otherCode.IsoFields.szProcCode, "500000");
  Insert(JOURNAL_REVERSAL, otherCode);
  Insert(JOURNAL_REVERSAL, Purchase("000071"));
  // RecordApprovedTransaction works from the current record, so the approval is loaded there and
  // the untouched check does not apply in this test.
  g_TranObj = Approved("000071");
  int result = -1;
  Quiet([&] { result = RecordApprovedTransaction(); });
  EXPECT_EQ(result, 0);
  // Left: trace 70, and trace 71 under another processing code.
  ASSERT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 2);
  TranObj left;
  // The two remaining records are read in file order, which also shows that deleting the others
  // kept the order of the queue.
  ASSERT_GE(Journal_MoveFirst(JOURNAL_REVERSAL), 0);
  ASSERT_GE(Journal_ReadCurrent(JOURNAL_REVERSAL, &left), 0);
  EXPECT_STREQ(left.IsoFields.szTraceNo, "000070");
  ASSERT_GE(Journal_MoveNext(JOURNAL_REVERSAL), 0);
  ASSERT_GE(Journal_ReadCurrent(JOURNAL_REVERSAL, &left), 0);
  EXPECT_STREQ(left.IsoFields.szProcCode, "500000");
}

}  // namespace
