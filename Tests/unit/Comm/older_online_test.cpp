// The older online procedures on the real configuration store and record files
// in a temporary terminal home, with a scripted loopback host: the outcomes of
// OnlineCommProc and its one retry of a lost bill reply (a new trace number in
// this release, the same one in the earlier), the bill shortcut that leaves a
// reversal queued before it, and the management exchange that refuses a reply
// with bytes after it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MessageScreens.h"
#include "OlderOnline.h"
#include "OnlineProc.h"
#include "PacketExchange.h"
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

const char kPan[] = "5894631234567890";

bool Legacy() { return std::strcmp(ReleaseName(), "QELPOS-legacy") == 0; }

class OlderOnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(50);
    home_.LinkFonts();
    DispInit();
    ASSERT_EQ(OpenConfigStore(), 0);
    Quiet([] { Journal_Init(); });
    SetCfgInt("TRANSACTION.STAN", 100);
    SetCfgInt("INTERNAL.REFINVOICE", 7);
    m_bIsCheck400220 = 0;
    bIsRelease = 0;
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
  static void NewRequest(int type) {
    std::memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.TransType = type;
    g_TranObj.AcqNo = 1;
    g_TranObj.nCommType = COMMS_MEDIA_IP;
    std::snprintf(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan, "%s", kPan);
    std::snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "000000050000");
    std::snprintf(g_TranObj.IsoFields.szTrack2, sizeof g_TranObj.IsoFields.szTrack2, "%s=2512101", kPan);
    if (type == TRANS_BILL) {
      std::snprintf(g_TranObj.szBillId, sizeof g_TranObj.szBillId, "1234567890123");
      std::snprintf(g_TranObj.szPaymentId, sizeof g_TranObj.szPaymentId, "500012");
    }
    ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
  }
  static std::vector<std::string> QueuedTraces() {
    std::vector<std::string> out;
    TranObj t;
    for (int at = Journal_MoveFirst(JOURNAL_REVERSAL); at >= 0; at = Journal_MoveNext(JOURNAL_REVERSAL)) {
      if (Journal_ReadCurrent(JOURNAL_REVERSAL, &t) < 0) break;
      out.emplace_back(t.IsoFields.szTraceNo);
    }
    return out;
  }
  static bool Drawn(const char* picture) {
    for (const FrameItem& p : CurrentFrame().pictures())
      if (p.file == picture) return true;
    return false;
  }
  void Connect() { ASSERT_EQ(ConnectToHost(0), 0); }

  TempHome home_;
};

TEST_F(OlderOnlineTest, outcomes_give_result_queues_reference_invoice_and_retry_flag) {
  ScriptedHost host;
  host.Configure();
  struct Case {
    const char* name;
    HostStep step;
    int result, journal, reversal, check, refInvoice, requests;
  } cases[] = {
      {"approval, advice delivered inline", Approve(), 0, 1, 0, 0, 8, 2},
      {"decline 51", Decline("51"), 0, 0, 0, 1, 7, 1},
      {"code 91 keeps the reversal", Decline("91"), 0, 0, 1, 1, 7, 1},
      // A purchase is not asked again: the receive error, its reversal queued.
      {"no reply to a purchase", NoReply(), 7, 0, 1, 1, 7, 1},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int f : {JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE, JOURNAL_REVERSAL}) Journal_Clear(f);
    SetCfgInt("INTERNAL.REFINVOICE", 7);
    bIsRelease = 0;
    host.Push(c.step);
    NewRequest(TRANS_PURCHASE);
    Connect();
    int result = -1;
    Quiet([&] { result = OnlineCommProc(1, 0); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), c.journal);
    EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.reversal);
    EXPECT_EQ(m_bIsCheck400220, c.check);
    EXPECT_EQ(GetCfgInt("INTERNAL.REFINVOICE"), c.refInvoice);
    EXPECT_EQ(host.Mtis().size() - seen, size_t(c.requests));
    seen = host.Mtis().size();
    EXPECT_EQ(bIsRelease, c.result != 0 ? 1 : 0);
    if (c.result == 7) {
      EXPECT_TRUE(Drawn("../images/Error_Receive.png"));
    }
    Comms_Disconnect();
  }
}

// A bill whose reply is lost is asked again once on a new link. In this release
// the retry takes a new trace number and its approval leaves the first attempt's
// reversal queued; the earlier release repeats the same number, whose approval
// answers both copies.
TEST_F(OlderOnlineTest, a_lost_bill_reply_is_asked_again_once_and_the_first_attempt_stays_owed) {
  ScriptedHost host;
  host.Configure();
  host.Push(NoReply());
  host.Push(Approve());
  NewRequest(TRANS_BILL);
  Connect();
  int result = -1;
  std::string out = Quiet([&] { result = OnlineCommProc(1, 0); });
  EXPECT_EQ(result, 0) << out;
  std::vector<TranObj> sent = host.Requests();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_STREQ(sent[0].IsoFields.szMsgCode, "0200");
  EXPECT_STREQ(sent[1].IsoFields.szMsgCode, "0200");
  EXPECT_STREQ(sent[0].IsoFields.szTraceNo, "000100");
  EXPECT_STREQ(sent[1].IsoFields.szTraceNo, Legacy() ? "000100" : "000101");
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  EXPECT_EQ(QueuedTraces(), Legacy() ? std::vector<std::string>{} : std::vector<std::string>{"000100"});

  // Two lost replies: one retry only, then the receive error.
  for (int f : {JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE, JOURNAL_REVERSAL}) Journal_Clear(f);
  size_t before = host.Mtis().size();
  host.Push(NoReply());
  host.Push(NoReply());
  NewRequest(TRANS_BILL);
  Connect();
  Quiet([&] { result = OnlineCommProc(1, 0); });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(host.Mtis().size() - before, 2u);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 2) << "each attempt left its copy";
  EXPECT_TRUE(Drawn("../images/Error_Receive.png"));
}

// The retry across the end of the trace numbers: the earlier release steps back
// from 1 to 999999 to repeat the first attempt's number, so the approval answers
// both copies; this release's retry goes out as 000001 and the first attempt's
// copy, as it was sent, stays owed.
TEST_F(OlderOnlineTest, a_bill_retried_across_the_last_trace_number_queues_only_what_was_sent) {
  ScriptedHost host;
  host.Configure();
  SetCfgInt("TRANSACTION.STAN", 999999);
  host.Push(NoReply());
  host.Push(Approve());
  NewRequest(TRANS_BILL);
  Connect();
  int result = -1;
  std::string out = Quiet([&] { result = OnlineCommProc(1, 0); });
  EXPECT_EQ(result, 0) << out;
  std::vector<TranObj> sent = host.Requests();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_STREQ(sent[0].IsoFields.szTraceNo, "999999");
  EXPECT_STREQ(sent[1].IsoFields.szTraceNo, Legacy() ? "999999" : "000001");
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), Legacy() ? 1 : 2);
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  EXPECT_EQ(QueuedTraces(), Legacy() ? std::vector<std::string>{} : std::vector<std::string>{"999999"});
  TranObj queued;
  if (!Legacy() && Journal_MoveFirst(JOURNAL_REVERSAL) >= 0 && Journal_ReadCurrent(JOURNAL_REVERSAL, &queued) >= 0) {
    EXPECT_STREQ(queued.IsoFields.szProcCode, sent[0].IsoFields.szProcCode);
  }
}

TEST_F(OlderOnlineTest, the_bill_shortcut_leaves_a_reversal_queued_before_it) {
  ScriptedHost host;
  host.Configure();
  struct Case {
    const char* name;
    HostStep step;
    int result;
    std::vector<std::string> left;
  } cases[] = {
      {"decline", Decline("51"), 0, {"000050"}},
      // An approval keeps its own copy too: nothing records it here.
      {"approval", Approve(), 0, {"000050", "000100"}},
      {"no reply", NoReply(), 23, {"000050", "000100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearReversal();
    SetCfgInt("TRANSACTION.STAN", 100);
    NewRequest(TRANS_PURCHASE);
    std::snprintf(g_TranObj.IsoFields.szTraceNo, sizeof g_TranObj.IsoFields.szTraceNo, "000050");
    std::snprintf(g_TranObj.IsoFields.szMsgCode, sizeof g_TranObj.IsoFields.szMsgCode, "0200");
    ASSERT_EQ(SaveReversalTranData(), 0);
    host.Push(c.step);
    NewRequest(TRANS_BILL);
    Connect();
    bIsRelease = 0;
    int result = -1;
    Quiet([&] { result = BillPayCommProc(); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(QueuedTraces(), c.left);
    EXPECT_EQ(bIsRelease, c.result != 0 ? 1 : 0);
    Comms_Disconnect();
  }
}

// The platform hands over exactly the reply its length prefix counts; a test
// asks for two bytes more behind it, as a link that carries more than one
// message can deliver them.
bool g_TrailingBytes = false;

}  // namespace

extern "C" int __real_Comms_Recv(void* buf, int size);
extern "C" int __wrap_Comms_Recv(void* buf, int size) {
  int n = __real_Comms_Recv(buf, size);
  if (g_TrailingBytes && n > 0 && n + 2 <= size) {
    std::memset(static_cast<unsigned char*>(buf) + n, 0, 2);
    n += 2;
  }
  return n;
}

namespace {

TEST_F(OlderOnlineTest, management_exchange_refuses_bytes_after_the_reply_except_for_bill_types) {
  ScriptedHost host;
  host.Configure();
  struct Case {
    int type;
    bool trailing;
    int result;
  } cases[] = {
      {TRANS_PURCHASE, false, 0},
      {TRANS_PURCHASE, true, 7},
      {TRANS_BILL, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.trailing ? " with trailing bytes" : ""));
    NewRequest(c.type);
    int stan = GetCfgInt("TRANSACTION.STAN");
    int result = -1;
    g_TrailingBytes = c.trailing;
    Quiet([&] { result = SendRecvPacketTMSZORVA(); });
    g_TrailingBytes = false;
    Comms_Disconnect();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0) << "nothing is queued";
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan) << "nothing is advanced";
  }
  // Its procedure: a failure raises bIsRelease and shows the error box; a reply
  // is acted on.
  RefusingPort away;
  const std::string awayPort = std::to_string(away.port());
  PutCfgData("TMS_ZORVA.HOST.TCP.PORT", awayPort.c_str(), int(awayPort.size()));
  NewRequest(TRANS_PURCHASE);
  bIsRelease = 0;
  int result = -1;
  Quiet([&] { result = OnlineCommProcTMSZORVA(); });
  EXPECT_EQ(result, COMM_LINK_FAILED);
  EXPECT_EQ(bIsRelease, 1);
  EXPECT_TRUE(Drawn(MsgPicture(MSG_ERROR)));
  host.Configure();
  host.Push(Decline("51"));
  NewRequest(TRANS_PURCHASE);
  Quiet([&] { result = OnlineCommProcTMSZORVA(); });
  Comms_Disconnect();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "51");
}

// An approval whose advice cannot be queued is not recorded: result 24 with the
// memory message, nothing journalled, its reversal kept to undo the approval.
TEST_F(OlderOnlineTest, an_approval_whose_advice_cannot_be_queued_is_24_and_stays_owed) {
  ScriptedHost host;
  host.Configure();
  // An advice file that cannot be opened: a directory in its place.
  Journal_Clear(JOURNAL_CONF_ADVICE);
  std::remove(REC_FILE_NAME[JOURNAL_CONF_ADVICE]);
  ASSERT_EQ(mkdir(REC_FILE_NAME[JOURNAL_CONF_ADVICE], 0700), 0);
  Quiet([] { Journal_Init(); });
  host.Push(Approve());
  NewRequest(TRANS_PURCHASE);
  Connect();
  int result = -1;
  Quiet([&] { result = OnlineCommProc(1, 0); });
  EXPECT_EQ(result, COMM_MEMORY_FAILED);
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  EXPECT_EQ(bIsRelease, 1);
  Frame frame = CurrentFrame();
  EXPECT_NE(frame.find_text(ToVisualText("حافظه پایانه دچار مشکل است")), nullptr);
  rmdir(REC_FILE_NAME[JOURNAL_CONF_ADVICE]);
}

}  // namespace
