// The online procedure and the reply handlers on the real configuration store
// and real record files in a temporary terminal home, with a scripted loopback
// host: results and queues of approvals, declines, "91" and lost replies, the
// order of reversal and advice after a failure, the field-48 handlers and their
// bounds, the working keys under the master keys, and the clock from the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Calendar.h"
#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "MessageScreens.h"
#include "OnlineProc.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "QELUIDisplay.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "config_store_support.h"
#include "frame_items.h"
#include "loopback.h"
#include "pc_internal.h"
#include "scripted_host.h"
#include "temp_home.h"

namespace {

// NewPurchase writes this number both as the card number and as the front of track 2, so the two
// fields of a request agree.
const char kPan[] = "5894631234567890";

// Builds one field-48 element as two decimal digits of tag, two hex digits of length, then the
// value: Tag(70, "SER-1") gives "7005SER-1". The length tops out at 255 ("FF"); 256 would print
// three digits and lose the last one to the buffer size.
std::string Tag(int tag, const std::string& value) {
  char head[5];
  std::snprintf(head, sizeof head, "%02d%02X", tag, static_cast<unsigned>(value.size()));
  return head + value;
}

// The loop variable is unsigned so that bytes from 0x80 up print as two digits instead of a
// sign-extended value. "CBA" becomes "434241".
std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

class OnlineProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(50);
    home_.LinkFonts();
    DispInit();
    ASSERT_EQ(OpenConfigStore(), 0);
    Quiet([] { Journal_Init(); });
    SetCfgInt("TRANSACTION.STAN", 100);
    m_bIsCheck400220 = 0;
  }
  void TearDown() override {
    DispRelease();
    Comms_Disconnect();
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    bIsRelease = 0;
    pc::set_time_scale(1);
  }
  template <typename F>
  static std::string Quiet(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
  // A purchase request as the flow leaves it before the online procedure.
  static void NewPurchase(int type = TRANS_PURCHASE) {
    std::memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.TransType = type;
    g_TranObj.AcqNo = 1;
    g_TranObj.nCommType = COMMS_MEDIA_IP;  // the medium the connection records
    std::snprintf(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan, "%s", kPan);
    std::snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "000000050000");
    std::snprintf(g_TranObj.IsoFields.szTrack2, sizeof g_TranObj.IsoFields.szTrack2, "%s=2512101", kPan);
    ASSERT_EQ(SetCommReqField_5390(), 1);
  }
  int Online(int inlineAdvice = 1) {
    int result = -1;
    Quiet([&] { result = OnlineCommProcBasic(inlineAdvice, 0); });
    return result;
  }
  void Connect() { ASSERT_EQ(ConnectToHost(0), 0); }

  // As a member it is built before SetUp and destroyed after TearDown, so the directory exists for
  // as long as the store and the record files are in use.
  TempHome home_;
};

// One step is pushed per case, yet the approval causes two messages: the purchase and then its
// advice. The host also answers messages that have no step of their own, so the advice is
// delivered and its queue ends at 0.
TEST_F(OnlineProcTest, reply_outcomes_give_result_queues_and_retry_flag) {
  ScriptedHost host;
  host.Configure();
  struct Case {
    const char* name;
    HostStep step;
    // The three middle numbers are the record counts expected in the transaction, advice and
    // reversal files; check is the expected m_bIsCheck400220.
    int result, journal, advice, reversal, check;
  } cases[] = {
      {"approval, advice delivered inline", Approve(), 0, 1, 0, 0, 0},
      {"decline 51", Decline("51"), 0, 0, 0, 0, 1},
      {"code 91 keeps the reversal", Decline("91"), 0, 0, 0, 1, 1},
      {"no reply", NoReply(), 7, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A queue left by one case would change the next: the reversal kept after "91" would otherwise
    // be sent ahead of the following purchase.
    for (int f : {JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE, JOURNAL_REVERSAL}) Journal_Clear(f);
    host.Push(c.step);
    NewPurchase();
    Connect();
    EXPECT_EQ(Online(), c.result);
    EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), c.journal);
    EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), c.advice);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.reversal);
    EXPECT_EQ(m_bIsCheck400220, c.check);
    // The release flag is tested only for a nonzero result, which in this table is the lost reply
    // with its 7.
    if (c.result != 0) {
      EXPECT_EQ(bIsRelease, 1);
    }
    if (c.result == 7) {
      bool drawn = false;
      std::string seen;
      // Any picture on the frame may be the error image. The names are collected as well, so a
      // failure message lists what was drawn instead.
      for (const FrameItem& p : CurrentFrame().pictures()) {
        drawn |= p.file == "../images/Error_Receive.png";
        seen += p.file + " ";
      }
      EXPECT_TRUE(drawn) << seen;
    }
    Comms_Disconnect();
  }
  // The approval's advice followed it on the same link.
  std::vector<std::string> mtis = host.Mtis();
  // The host's list grows over all cases, so the first two entries belong to the approval. The
  // size is asserted first because the next lines index into it.
  ASSERT_GE(mtis.size(), 2u);
  EXPECT_EQ(mtis[0], "0200");
  EXPECT_EQ(mtis[1], "0220");
}

TEST_F(OnlineProcTest, an_exchange_that_prints_its_header_starts_the_receipt_from_a_fresh_print_state) {
  ScriptedHost host;
  host.Configure();
  for (int preprint : {0, 1}) {
    SCOPED_TRACE(preprint);
    host.Push(Approve());
    NewPurchase();
    Connect();
    // What the last receipt left: its merchant copy, a position on the canvas.
    Customer_Copy = 1;
    Current_YValue = 345;
    int result = -1;
    Quiet([&] { result = OnlineCommProcBasic(1, preprint); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Customer_Copy, preprint ? 0 : 1);
    EXPECT_EQ(Current_YValue, preprint ? 0 : 345);
  }
  Customer_Copy = 0;
  Current_YValue = 0;
  g_PrePrintFlag = 0;
}

// The error message of an undelivered queue (results 9 and 20): titled "the
// connection was lost" in this release, the error picture alone in the earlier.
void ExpectQueueNotDeliveredScreen() {
  Frame frame = CurrentFrame();
  bool errorPicture = false;
  for (const FrameItem& p : frame.pictures()) errorPicture |= p.file == MsgPicture(MSG_ERROR);
  EXPECT_TRUE(errorPicture);
  const bool legacy = strcmp(ReleaseName(), "QELPOS-legacy") == 0;
  for (const char* text : {"در حال پردازش", "ارتباط قطع شد"})
    EXPECT_EQ(frame.find_text(ToVisualText(text)) != nullptr, !legacy) << text;
}

TEST_F(OnlineProcTest, no_link_is_result_5_and_an_undeliverable_reversal_stops_the_request_with_9) {
  // The host is a port nobody listens on, whatever else runs on this machine.
  RefusingPort away;
  const std::string awayPort = std::to_string(away.port());
  ASSERT_EQ(PutCfgData("TMS_ZORVA.HOST.TCP.PORT", awayPort.c_str(), int(awayPort.size())), 0);
  NewPurchase();
  EXPECT_EQ(Online(), 5);
  EXPECT_EQ(m_bIsCheck400220, 1);
  EXPECT_EQ(bIsRelease, 1);

  TranObj queued = g_TranObj;
  std::snprintf(queued.IsoFields.szMsgCode, sizeof queued.IsoFields.szMsgCode, "0200");
  ASSERT_GT(Journal_Insert(JOURNAL_REVERSAL, &queued), 0);
  int stan = GetCfgInt("TRANSACTION.STAN");
  NewPurchase();
  EXPECT_EQ(Online(), 9);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan) << "no request was formed into a packet";
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  ExpectQueueNotDeliveredScreen();

  // An advice that cannot be delivered stops the request the same way.
  ClearReversal();
  std::snprintf(queued.IsoFields.szRrn, sizeof queued.IsoFields.szRrn, "000000123456");
  ASSERT_GT(Journal_Insert(JOURNAL_CONF_ADVICE, &queued), 0);
  NewPurchase();
  int r = -1;
  std::string out = Quiet([&] { r = OnlineCommProcBasic(1, 0); });
  EXPECT_EQ(r, 20) << out;
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan);
  ExpectQueueNotDeliveredScreen();
}

// A1, A2 queued; a purchase delivers A1 and its own reply is lost (R queued);
// while the reversal cannot be sent no advice leaves; once the host is back the
// reversal goes first, then A2.
TEST_F(OnlineProcTest, advices_never_pass_an_owed_reversal) {
  ScriptedHost host;
  host.Configure();
  for (const char* trace : {"000001", "000002"}) {
    NewPurchase();
    std::snprintf(g_TranObj.IsoFields.szMsgCode, sizeof g_TranObj.IsoFields.szMsgCode, "0210");
    std::snprintf(g_TranObj.IsoFields.szTraceNo, sizeof g_TranObj.IsoFields.szTraceNo, "%s", trace);
    std::snprintf(g_TranObj.IsoFields.szRrn, sizeof g_TranObj.IsoFields.szRrn, "00000000%s", trace + 2);
    ASSERT_EQ(SaveAdviceTranData(), 0);
  }
  // VerifyTranProc sends one advice per call: A1, then the purchase.
  host.Push(Approve());  // A1 answered
  host.Push(NoReply());  // the purchase's reply is lost
  NewPurchase();
  Connect();
  EXPECT_EQ(Online(), 7);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  Comms_Disconnect();

  // The host is away (nobody listens where it was): the reversal fails and the
  // advice stays behind it.
  RefusingPort away;
  const std::string awayPort = std::to_string(away.port());
  ASSERT_EQ(PutCfgData("TMS_ZORVA.HOST.TCP.PORT", awayPort.c_str(), int(awayPort.size())), 0);
  int delivered = -1;
  Quiet([&] { delivered = ReversalTranProc(0); });
  EXPECT_EQ(delivered, 0);
  size_t sent = host.Mtis().size();
  Quiet([&] { delivered = VerifyTranProc(0); });
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(host.Mtis().size(), sent);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);

  // Back: 0420, then 0220.
  host.Configure();
  Connect();
  Quiet([&] { delivered = ReversalTranProc(0); });
  EXPECT_EQ(delivered, 1);
  Quiet([&] { delivered = VerifyTranProc(0); });
  EXPECT_EQ(delivered, 1);
  std::vector<std::string> mtis = host.Mtis();
  ASSERT_EQ(mtis.size(), 4u);
  EXPECT_EQ(mtis[0], "0220");
  EXPECT_EQ(mtis[1], "0200");
  EXPECT_EQ(mtis[2], "0420");
  EXPECT_EQ(mtis[3], "0220");
  EXPECT_STREQ(host.Requests()[3].IsoFields.szTraceNo, "000002");
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
}

TEST_F(OnlineProcTest, an_approval_without_reference_number_does_not_hold_the_next_purchase) {
  ScriptedHost host;
  host.Configure();
  HostStep noRrn;
  // The reply still approves the purchase but carries no reference number, which the advice cannot
  // do without.
  noRrn.rrn = false;
  host.Push(noRrn);
  NewPurchase();
  Connect();
  std::string out;
  int result = -1;
  out = Quiet([&] { result = OnlineCommProcBasic(1, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0) << "the advice that cannot be formed is dropped";
  EXPECT_NE(out.find("dropped"), std::string::npos);
  // The link of the first purchase has not been closed, so there is no second Connect.
  NewPurchase();
  EXPECT_EQ(Online(), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 2);
  std::vector<std::string> mtis = host.Mtis();
  // Only the second purchase produced a 0220; the first one's advice was removed without being
  // sent.
  ASSERT_EQ(mtis.size(), 3u);
  EXPECT_EQ(mtis[0], "0200");
  EXPECT_EQ(mtis[1], "0200");
  EXPECT_EQ(mtis[2], "0220");
}

// A reply under another processing code answers some other request: the
// purchase is not approved, its reversal copy stays queued and goes before the
// next purchase, whose approval (field 3 echoed) removes its own copy.
TEST_F(OnlineProcTest, an_approval_under_another_processing_code_is_no_approval_and_its_request_is_reversed_next) {
  ScriptedHost host;
  host.Configure();
  HostStep otherCode;
  otherCode.procCode = "310000";
  host.Push(otherCode);
  NewPurchase();
  Connect();
  EXPECT_EQ(Online(), 7) << "as a reply that never came";
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
  ASSERT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  ASSERT_EQ(host.Requests().size(), 1u);
  const IsoFieldBuffers first = host.Requests()[0].IsoFields;
  ASSERT_STRNE(first.szProcCode, "310000");
  TranObj queued;
  ASSERT_GE(Journal_MoveFirst(JOURNAL_REVERSAL), 0);
  ASSERT_GE(Journal_ReadCurrent(JOURNAL_REVERSAL, &queued), 0);
  EXPECT_STREQ(queued.IsoFields.szTraceNo, first.szTraceNo);
  EXPECT_STREQ(queued.IsoFields.szProcCode, first.szProcCode);
  Comms_Disconnect();

  NewPurchase();
  Connect();
  EXPECT_EQ(Online(), 0);
  std::vector<std::string> mtis = host.Mtis();
  ASSERT_EQ(mtis.size(), 4u);
  EXPECT_EQ(mtis[1], "0420");
  EXPECT_STREQ(host.Requests()[1].IsoFields.szTraceNo, first.szTraceNo);
  EXPECT_STREQ(host.Requests()[1].IsoFields.szProcCode, first.szProcCode);
  EXPECT_EQ(mtis[2], "0200");
  EXPECT_STRNE(host.Requests()[2].IsoFields.szTraceNo, first.szTraceNo);
  EXPECT_EQ(mtis[3], "0220");
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0) << "the approval removed its own copy";
}

TEST_F(OnlineProcTest, voucher_tags_are_cut_to_their_fields_and_bad_lengths_read_as_absent) {
  // Filling the record with 0x5A makes any byte written outside the voucher fields visible in the
  // checks below.
  std::memset(&g_TranObj, 0x5A, sizeof g_TranObj);
  std::string text = Tag(70, "SER-1") + Tag(71, std::string(255, '7'));
  SaveVoucherFromResponse(text.c_str(), static_cast<int>(text.size()));
  EXPECT_STREQ(g_TranObj.szVoucherSerial, "SER-1");
  // The tag announces 255 characters, but only 32 fit the field and the rest are cut off.
  EXPECT_EQ(std::string(g_TranObj.szVoucherPin), std::string(32, '7'));
  EXPECT_EQ(static_cast<unsigned char>(g_TranObj.r242[64]), 0x5A);
  EXPECT_EQ(static_cast<unsigned char>(g_TranObj.szProductName[0]), 0x5A);

  // "G2" is not a hexadecimal length, so the reader cannot tell where tag 70 ends. The well-formed
  // tag 71 behind it is then not found either, and both fields are emptied.
  std::string bad = "70G2AB" + Tag(71, "1234");
  std::string out = Quiet([&] { SaveVoucherFromResponse(bad.c_str(), static_cast<int>(bad.size())); });
  EXPECT_STREQ(g_TranObj.szVoucherSerial, "");
  EXPECT_STREQ(g_TranObj.szVoucherPin, "");
  // The voucher PIN must not appear in the diagnostics, even when the text is refused.
  EXPECT_EQ(out.find("1234"), std::string::npos);
}

TEST_F(OnlineProcTest, working_keys_are_stored_decrypted_only_when_all_three_tags_hold_32_hex_digits) {
  const unsigned char master[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                    0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  // Both master keys get the same bytes, so one wrapped text decrypts to the same clear key
  // whichever of them a tag is unwrapped with.
  std::memcpy(MasterKey, master, 16);
  std::memcpy(MasterKey_Pin, master, 16);
  const std::string wrapped = "3EB3B72576BBBE832532DF5DD75880D3";
  const std::string clear("\x11\x22\x33\x44\x55\x66\x77\x88\x88\x77\x66\x55\x44\x33\x22\x11", 16);
  // The marker value shows whether a key was touched. In the refused cases all three must still
  // read "old", including those whose own tag was good.
  for (const char* key : {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"}) PutCfgData(key, "old", 3);

  struct Case {
    const char* name;
    std::string text;
    int stored;
  } cases[] = {
      {"30-digit tag 46", Tag(45, wrapped) + Tag(46, wrapped.substr(0, 30)) + Tag(47, wrapped), 0},
      {"tag 47 missing", Tag(45, wrapped) + Tag(46, wrapped), 0},
      {"not hexadecimal", Tag(45, wrapped) + Tag(46, "X" + wrapped.substr(1)) + Tag(47, wrapped), 0},
      {"all three", Tag(45, wrapped) + Tag(46, wrapped) + Tag(47, wrapped), 1},
  };
  // The refusals come before the success because a stored key would overwrite the "old" they are
  // checked against.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    int result = -1;
    out = Quiet([&] { result = SaveWorkingKeysFromResponse(c.text.c_str(), static_cast<int>(c.text.size())); });
    EXPECT_EQ(result, c.stored);
    EXPECT_EQ(WorkingKeysStored(), c.stored);
    for (const char* key : {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"})
      EXPECT_EQ(StoredValue(key), c.stored ? clear : std::string("old")) << key;
    // Neither the clear key nor its wrapped form may be printed, whether the keys were stored or
    // refused.
    EXPECT_FALSE(HoldsSecret(out, clear));
    EXPECT_EQ(out.find(wrapped), std::string::npos);
  }
}

// QELPOS keeps the terminal name as the host's Iran System bytes, 40 of them;
// QELPOS-legacy converts it to UTF-8 and stores it by its byte count, refusing a
// hexadecimal text of more than 41 characters (message 31, name kept), and takes
// no call-centre line or card-reader code.
TEST_F(OnlineProcTest, terminal_name_psp_and_header_lines_of_a_parameter_download) {
  // The PSP name "سپهر" as the host sends it: Iran System bytes in logical order,
  // each letter in its joining shape (seen A8, peh 95, heh FA, reh A4). Stored as
  // UTF-8 presentation forms in the same order: seen initial U+FEB3, peh medial
  // U+FB59, heh medial U+FEEC, reh final U+FEAE.
  const std::string pspHex = "A895FAA4";
  const std::string pspUtf8 =
      "\xEF\xBA\xB3"
      "\xEF\xAD\x99"
      "\xEF\xBB\xAC"
      "\xEF\xBA\xAE";
  // "به": beh initial 93 (U+FE91), heh final F9 (U+FEEA).
  const std::string beh = "\x93\xF9";
  const std::string behUtf8 = "\xEF\xBA\x91\xEF\xBB\xAA";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  auto padded = [](const std::string& bytes) { return bytes + std::string(40 - bytes.size(), '\0'); };
  const bool legacy = std::string(ReleaseName()) == "QELPOS-legacy";
  struct Case {
    const char* what;
    std::string hex;      // tag 50
    std::string current;  // TERMINAL.NAME stored by QELPOS
    std::string legacy;   // by QELPOS-legacy; "OLD": refused, the name kept
  } cases[] = {
      {"empty", "", padded(""), ""},
      {"one word", Hex(beh), padded(beh), behUtf8},
      // Twenty bytes: "به" and a space (0xFF) six times, then "به".
      {"40 hex", Hex(times(beh + "\xFF", 6) + beh), padded(times(beh + " ", 6) + beh),
       times(behUtf8 + " ", 6) + behUtf8},
      // An odd count: a leading zero nibble, so 21 bytes: 0x03, 0xB0 (no letter:
      // U+FFFD), a space, then six words.
      {"41 hex", "3" + Hex("\xB0\xFF" + times(beh + "\xFF", 6)), padded("\x03\xB0 " + times(beh + " ", 6)),
       "\x03\xEF\xBF\xBD " + times(behUtf8 + " ", 6)},
      {"42 hex", "03" + Hex("\xB0\xFF" + times(beh + "\xFF", 6)), padded("\x03\xB0 " + times(beh + " ", 6)), "OLD"},
      {"50 letters", Hex(std::string(50, 'N')), std::string(40, 'N'), "OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* key : {"TERMINAL.NAME", "RECEIPT.HEADER.LN1", "TERMINAL.PSP", "RECEIPT.HEADER.LN2"})
      PutCfgData(key, "OLD", 3);
    PutCfgData("RECEIPT.HEADER.CALLCENTER", "021-1", 5);
    PutCfgData("RECEIPT.HEADER.CODECARDKHAN", "9", 1);
    UiShowMessage(MSG_RECEIVE_DATA, NULL, NULL, NULL, 0);
    std::string text = Tag(59, "LINE2") + Tag(50, c.hex) + Tag(62, pspHex) + Tag(79, "7");
    SaveTerminalInfoFromResponse(text.c_str(), static_cast<int>(text.size()));
    const std::string& name = legacy ? c.legacy : c.current;
    EXPECT_EQ(Hex(StoredValue("TERMINAL.NAME")), Hex(name));
    EXPECT_EQ(Hex(StoredValue("RECEIPT.HEADER.LN1")), Hex(name));
    bool refusedShown = false;
    for (const FrameItem& p : CurrentFrame().pictures()) refusedShown |= p.file == MsgPicture(MSG_ERROR_GENERAL);
    EXPECT_EQ(refusedShown, legacy && c.legacy == "OLD");
    EXPECT_EQ(StoredValue("RECEIPT.HEADER.LN2"), "LINE2");
    EXPECT_EQ(Hex(StoredValue("TERMINAL.PSP")), Hex(pspUtf8));
    EXPECT_EQ(StoredValue("RECEIPT.HEADER.CALLCENTER"), legacy ? "021-1" : "");
    EXPECT_EQ(StoredValue("RECEIPT.HEADER.CODECARDKHAN"), legacy ? "9" : "7");
  }
}

TEST_F(OnlineProcTest, sheba_list_stores_each_record_and_zeros_the_rest) {
  auto record = [](char flag, char fill) {
    return std::string(1, flag) + "IR" + std::string(24, fill) + std::string(14, ' ');
  };
  std::string text = Tag(33, record('0', '1') + record('1', '2') + record('1', '3'));
  for (int i = 1; i <= 10; ++i) PutCfgData(ConfigPath("SHEBA._%d.ID", i), "x", 1);
  PutCfgData("SHEBA.ACTIVE", "7", 1);
  SaveShebaListFromResponse(text.c_str(), static_cast<int>(text.size()));
  // QELPOS takes the last flagged record as active; QELPOS-legacy leaves it.
  EXPECT_EQ(StoredValue("SHEBA.ACTIVE"), std::string(ReleaseName()) == "QELPOS-legacy" ? "7" : "3");
  EXPECT_EQ(StoredValue("SHEBA.COUNT"), "3");
  EXPECT_EQ(StoredValue("SHEBA._1.ID"), "IR" + std::string(24, '1'));
  EXPECT_EQ(StoredValue("SHEBA._3.ID"), "IR" + std::string(24, '3'));
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(StoredValue(ConfigPath("SHEBA._%d.ID", i)), "0") << i;
}

// QELPOS-legacy splits the list at every 'I' and takes each piece beginning
// with 'R' as an account, ten at most.
TEST_F(OnlineProcTest, legacy_sheba_list_takes_the_pieces_beginning_with_r_ten_at_most) {
  if (std::string(ReleaseName()) != "QELPOS-legacy") GTEST_SKIP() << "QELPOS reads 41-character records";
  const std::vector<std::string> ibans = {"IR820540102680020817909002", "IR050170000000123456789012",
                                          "IR370120000000003456789012"};
  // Each is a valid ISO 13616 account number: mod 97 of the rearranged digits is 1.
  for (const std::string& iban : ibans) {
    std::string digits;
    for (char ch : iban.substr(4) + iban.substr(0, 4))
      digits += (ch >= 'A' && ch <= 'Z') ? std::to_string(ch - 'A' + 10) : std::string(1, ch);
    int mod = 0;
    for (char d : digits) mod = (mod * 10 + (d - '0')) % 97;
    ASSERT_EQ(mod, 1) << iban;
  }
  std::string records;
  for (size_t i = 0; i < ibans.size(); ++i) records += (i == 1 ? "1" : "0") + ibans[i] + std::string(14, ' ');
  std::string manyPieces;
  for (int i = 0; i < 127; ++i) manyPieces += "IR";
  struct Case {
    const char* what;
    std::string value;
    std::vector<std::string> stored;
  } cases[] = {
      {"three account numbers", ibans[0] + ibans[1] + ibans[2], ibans},
      {"41-character records", records, ibans},
      {"no piece begins with R", "AIXYZIQ", {}},
      {"127 pieces", manyPieces, std::vector<std::string>(10, "IR")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 1; i <= 10; ++i) PutCfgData(ConfigPath("SHEBA._%d.ID", i), "x", 1);
    PutCfgData("SHEBA.ACTIVE", "2", 1);
    std::string text = Tag(33, c.value);
    SaveShebaListFromResponse(text.c_str(), static_cast<int>(text.size()));
    for (int i = 1; i <= 10; ++i) {
      size_t k = static_cast<size_t>(i - 1);
      EXPECT_EQ(StoredValue(ConfigPath("SHEBA._%d.ID", i)), k < c.stored.size() ? c.stored[k] : "0") << i;
    }
    EXPECT_EQ(StoredValue("SHEBA.COUNT"), std::to_string(c.stored.size()));
    EXPECT_EQ(StoredValue("SHEBA.ACTIVE"), "2");
  }
}

TEST_F(OnlineProcTest, handlers_run_only_on_an_approval_of_their_own_type) {
  std::string keys = Tag(45, std::string(32, 'A')) + Tag(46, std::string(32, 'B')) + Tag(47, std::string(32, 'C'));
  struct Case {
    int type;
    const char* code;
    bool stored;
  } cases[] = {{TRANS_KEY_INJECTION, "05", false}, {TRANS_GET_PARAM, "00", false}, {TRANS_KEY_INJECTION, "00", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + c.code);
    PutCfgData("TERMINAL.SEC_M", "old", 3);
    std::memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.TransType = c.type;
    std::snprintf(g_TranObj.IsoFields.szRespCode, sizeof g_TranObj.IsoFields.szRespCode, "%s", c.code);
    g_TranObj.IsoFields.ucField48[0] = static_cast<uint8_t>(keys.size() >> 8);
    g_TranObj.IsoFields.ucField48[1] = static_cast<uint8_t>(keys.size());
    std::memcpy(g_TranObj.IsoFields.ucField48 + 2, keys.data(), keys.size());
    Quiet([] { ProcTranResponse(); });
    EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), c.code);
    EXPECT_EQ(StoredValue("TERMINAL.SEC_M") != "old", c.stored);
  }
}

// On 31 December 2023 a reply dated 0101 belongs to 2024, and on 1 January 2024 one dated 1231
// belongs to 2023. The year is settled before the day is checked, so 0229 is refused in 2023 and
// accepted in 2024.
TEST_F(OnlineProcTest, host_date_takes_the_year_nearest_the_terminal_date) {
  struct Case {
    const char* today;
    const char* mmdd;
    const char* hhmmss;
    const char* text;  // nullptr: not valid
  } cases[] = {
      {"20231231", "0101", "000100", "240101000100"}, {"20240101", "1231", "235900", "231231235900"},
      {"20240615", "0614", "120000", "240614120000"}, {"20230615", "0229", "120000", nullptr},
      {"20240215", "0229", "120000", "240229120000"}, {"20240615", "1301", "120000", nullptr},
      {"20240615", "0431", "120000", nullptr},        {"20240615", "0614", "246000", nullptr},
      {"20240615", "06a4", "120000", nullptr},        {"20240615", "061", "120000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " " + c.mmdd + " " + c.hhmmss);
    char out[13] = "unchanged";
    int r = MakeHostDateTime(c.hhmmss, c.mmdd, c.today, out);
    EXPECT_EQ(r, c.text ? 0 : -1);
    if (c.text) {
      EXPECT_STREQ(out, c.text);
    }
  }
}

TEST_F(OnlineProcTest, clock_follows_the_reply_across_new_year_and_stays_on_a_bad_date) {
  struct Case {
    const char* clock;
    const char* mmdd;
    const char* hhmmss;
    const char* date;
  } cases[] = {
      {"231231235900", "0101", "000100", "20240101"},
      {"240101000100", "1231", "235900", "20231231"},
      {"240615120000", "1301", "120000", "20240615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    ASSERT_EQ(SetDateTimeText(c.clock), 0);
    std::memset(&g_TranObj, 0, sizeof g_TranObj);
    // The second bitmap byte covers bits 9 to 16 from the top, so bit 12 is 0x10 and bit 13 is
    // 0x08.
    g_TranObj.IsoFields.ucBitMap[1] = 0x18;  // bits 12 and 13
    std::snprintf(g_TranObj.IsoFields.szLocalDate, sizeof g_TranObj.IsoFields.szLocalDate, "%s", c.mmdd);
    std::snprintf(g_TranObj.IsoFields.szLocalTime, sizeof g_TranObj.IsoFields.szLocalTime, "%s", c.hhmmss);
    Quiet([] { SetTimeFromResponse(); });
    char date[9], time[7];
    // Only the date is compared, since the clock keeps running after it is set.
    GetDateTimeText(date, time);
    EXPECT_STREQ(date, c.date);
  }
}

TEST_F(OnlineProcTest, terminal_management_gate_is_closed_when_off_and_flushes_the_queues_when_on) {
  ScriptedHost host;
  host.Configure();
  PutCfgData("TRANSACTION.PREDIAL", "Y", 1);
  NewPurchase();
  std::snprintf(g_TranObj.IsoFields.szTraceNo, sizeof g_TranObj.IsoFields.szTraceNo, "000099");
  ASSERT_EQ(SaveReversalTranData(), 0);

  PutCfgData("TRANSACTION.ZORVATMS", "0", 1);
  EXPECT_EQ(checkTMSZORVA(), 0);
  EXPECT_TRUE(host.Mtis().empty());
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);

  PutCfgData("TRANSACTION.ZORVATMS", "1", 1);
  int open = -1;
  std::string out = Quiet([&] { open = checkTMSZORVA(); });
  EXPECT_EQ(open, 1);
  std::vector<std::string> mtis = host.Mtis();
  ASSERT_EQ(mtis.size(), 1u) << out;
  EXPECT_EQ(mtis[0], "0420");
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(Comms_GetSocketHandle(), -1) << "the link is closed after the flush";
  EXPECT_EQ(g_TranObj.TransType, TRANS_NONE) << "the record is reset";
  // Nothing queued: nothing is sent.
  Quiet([&] { open = checkTMSZORVA(); });
  EXPECT_EQ(open, 1);
  EXPECT_EQ(host.Mtis().size(), 1u);
}

}  // namespace
