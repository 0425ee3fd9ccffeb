// The campaign list and QR purchase requests in a terminal home with the real
// store, record files and a scripted loopback host: neither type has a message
// of its own, so the online procedure delivers the queued reversal and then
// sends nothing (not even the message an earlier exchange left in the record),
// and the failure shows the result code. The steps after a usable reply are
// reached by standing in for the online procedure.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Bitmap.h"
#include "ClubCampaigns.h"
#include "Connection.h"
#include "MessageScreens.h"
#include "OlderOnline.h"
#include "OnlineProc.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "VasRequests.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "scripted_host.h"

namespace {

const char kPan[] = "5894631234567890";

std::string Quiet(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

std::string Cfg(const char* key) {
  char buf[64] = {0};
  if (GetCfgData(key, buf, sizeof buf) < 0) return "(absent)";
  return buf;
}

bool ShownText(const std::string& logical) {
  const std::string visual = ToVisualText(logical.c_str());
  for (const FrameItem& t : CurrentFrame().texts())
    if (t.text == visual) return true;
  return false;
}

bool ShownPicture(const char* file) {
  for (const FrameItem& p : CurrentFrame().pictures())
    if (p.file == file) return true;
  return false;
}

// Waits for a frame published after frame seq that shows the picture file.
bool WaitPicture(const char* file, unsigned long seq, int timeoutMs = 5000) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (FrameSeq() > seq && ShownPicture(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class VasRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_VasOnline = [](int a, int b) { return OnlineCommProc(a, b); };
    host_.Configure();
    SetCfgInt("TRANSACTION.STAN", 100);
    PutCfgData("TERMINAL.NEEDUPDATE", "1", 1);
  }
  void TearDown() override {
    g_VasOnline = [](int a, int b) { return OnlineCommProc(a, b); };
    Comms_Disconnect();
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    bIsRelease = 0;
  }

  // A purchase whose reply is lost: its reversal stays queued. The record,
  // reset for the next transaction as the flows do, still holds the message
  // type and bitmap of the last request built.
  void LostPurchase() {
    ClearTranObjects();
    TranObj& t = g_TranObj;
    t.TransType = TRANS_PURCHASE;
    t.AcqNo = 1;
    t.nCommType = COMMS_MEDIA_IP;
    std::snprintf(t.IsoFields.szPan, sizeof t.IsoFields.szPan, "%s", kPan);
    std::snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "000000050000");
    std::snprintf(t.IsoFields.szTrack2, sizeof t.IsoFields.szTrack2, "%s=2512101", kPan);
    ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
    host_.Push(NoReply());
    Quiet([] { OnlineCommProc(0, 0); });
    ASSERT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
    Comms_Disconnect();
    // Then a parameter download is built (none of its fields is cleared by the
    // reset) and the record reset.
    g_TranObj.TransType = TRANS_GET_PARAM;
    ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
    ResetTranObj();
    ASSERT_STREQ(g_TranObj.IsoFields.szMsgCode, "0800");
  }

  ReceiptHome receipts_{10};
  ScriptedHost host_;
};

TEST_F(VasRequestsTest, the_campaign_list_delivers_the_queue_then_sends_nothing_and_shows_the_code) {
  LostPurchase();
  ASSERT_EQ(host_.Mtis(), (std::vector<std::string>{"0200"}));
  int line = -1;
  std::string out = Quiet([&] { line = RequestCampaignList(); });
  EXPECT_EQ(line, 0);
  EXPECT_EQ(host_.Mtis(), (std::vector<std::string>{"0200", "0420"})) << "the reversal, and nothing after it";
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 0);
  EXPECT_NE(out.find("camp is NOT ok !!!!!!"), std::string::npos);
  EXPECT_TRUE(ShownText("شماره خطا-3"));
  EXPECT_EQ(g_TranObj.TransType, 34);
  EXPECT_EQ(g_TranObj.bVasHost, 1);
  EXPECT_EQ(g_TranObj.nCampaignIdx, -1);
  EXPECT_EQ(g_TranObj.nCampaignCount, 0);
  EXPECT_EQ(out.find(kPan), std::string::npos);
}

TEST_F(VasRequestsTest, the_qr_purchase_sends_nothing_shows_the_code_and_clears_the_update_mark) {
  LostPurchase();
  int result = -1;
  std::string out = Quiet([&] { result = RequestQrPurchase(1); });
  EXPECT_NE(result, 0);
  EXPECT_EQ(host_.Mtis(), (std::vector<std::string>{"0200", "0420"}));
  EXPECT_TRUE(ShownText("شماره خطا-3"));
  EXPECT_EQ(g_TranObj.TransType, TRANS_QR_PURCHASE);
  EXPECT_EQ(g_TranObj.bQrSale, 1);
  EXPECT_EQ(g_TranObj.bVasHost, 1);
  EXPECT_EQ(Cfg("TERMINAL.NEEDUPDATE"), "0");
  EXPECT_TRUE(receipts_.Printouts().empty());
  EXPECT_EQ(out.find(kPan), std::string::npos);
}

// What the stand-in for the online procedure leaves in the record.
struct Reply {
  int result = 0;
  const char* code = "00";
  const char* field48 = nullptr;  // nullptr: the reply has no field 48
};
Reply g_reply;

int StandIn(int, int) {
  IsoFieldBuffers& f = g_TranObj.IsoFields;
  memcpy(g_TranObj.szResultCode, g_reply.code, 2);
  memset(f.ucBitMap, 0, sizeof f.ucBitMap);
  memset(f.ucField48, 0, sizeof f.ucField48);
  if (g_reply.field48 != nullptr) {
    size_t n = strlen(g_reply.field48);
    f.ucField48[0] = (uint8_t)(n >> 8);
    f.ucField48[1] = (uint8_t)n;
    memcpy(f.ucField48 + 2, g_reply.field48, n);
    BitmapSetBit(f.ucBitMap, 48);
  }
  strcpy(f.szMsgCode, "0210");
  return g_reply.result;
}

TEST_F(VasRequestsTest, a_usable_campaign_reply_fills_the_table_and_gives_the_line) {
  g_VasOnline = StandIn;
  const std::string one = "F6FE95*1*0*10*20000*5000*0*0*0*0";
  struct Case {
    const char* what;
    Reply reply;
    std::string field48;
    int line, count;
    bool error;
  } cases[] = {
      {"one campaign: its line", {}, "1|" + one + "|", 1, 1, false},
      {"no campaign", {}, "0|", 0, 0, false},
      {"count 4, one arrived", {}, "4|" + one, 1, 1, false},
      {"no field 48", {}, "", 0, 0, false},
      {"declined", {0, "51", nullptr}, "1|" + one + "|", 0, 0, true},
      {"not usable", {7, "00", nullptr}, "1|" + one + "|", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTranObjects();
    g_reply = c.reply;
    g_reply.field48 = c.field48.empty() ? nullptr : c.field48.c_str();
    int line = -1;
    std::string out = Quiet([&] { line = RequestCampaignList(); });
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(g_TranObj.nCampaignCount, c.count);
    EXPECT_EQ(out.find("camp is NOT ok") != std::string::npos, c.error);
    if (c.error) {
      EXPECT_TRUE(ShownText(std::string("شماره خطا") + std::string(c.reply.code, 2)));
    }
  }

  // Several campaigns: the card holder chooses on the list.
  g_reply = Reply();
  std::string three = "3|" + one + "|" + one + "|" + one + "|";
  g_reply.field48 = three.c_str();
  int line = -1;
  ScreenThread run([&] { Quiet([&] { line = RequestCampaignList(); }); });
  ASSERT_TRUE(WaitFrameText(ToVisualText("لیست کمپین")));
  PressKey("3");
  run.Join();
  EXPECT_EQ(line, 3);
  EXPECT_EQ(g_TranObj.nCampaignCount, 3);
  EXPECT_EQ(host_.Mtis().size(), 0u);
}

TEST_F(VasRequestsTest, a_usable_qr_reply_shows_the_response_or_prints_on_request) {
  g_VasOnline = StandIn;
  g_reply = Reply();

  // Mode 0: the response screen.
  ClearTranObjects();
  int result = -1;
  ScreenThread first([&] { Quiet([&] { result = RequestQrPurchase(0); }); });
  first.Join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ShownPicture(MsgPicture(MSG_TRANS_OK)));
  EXPECT_EQ(Cfg("TERMINAL.NEEDUPDATE"), "0");
  EXPECT_TRUE(receipts_.Printouts().empty());

  // Any other mode: the receipt question; "no" prints nothing, yes the receipt.
  for (const char* key : {"esc", "enter"}) {
    SCOPED_TRACE(key);
    PutCfgData("TERMINAL.NEEDUPDATE", "1", 1);
    size_t before = receipts_.Printouts().size();
    ClearTranObjects();
    strcpy(g_TranObj.IsoFields.szAmount, "000000050000");
    unsigned long seq = FrameSeq();
    ScreenThread run([&] { Quiet([&] { result = RequestQrPurchase(1); }); });
    ASSERT_TRUE(WaitPicture("../images/yesnoreceipt.png", seq));
    PressKey(key);
    run.Join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(receipts_.Printouts().size() - before, strcmp(key, "enter") == 0 ? 1u : 0u);
    EXPECT_EQ(Cfg("TERMINAL.NEEDUPDATE"), "0");
  }
}

}  // namespace
