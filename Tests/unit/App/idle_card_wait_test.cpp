// What each release does differently around a card on the idle screen, on the
// in-process platform with a real store and record files: the refusal of a card
// outside every BIN range, whether an accepted card starts the background
// connection (TRANSACTION.PCPOSMELDUF and TRANSACTION.PREDIAL), the pending icon
// during the idle wait, the duplicate-reversal check after a swipe, and the swipe
// report on port 6 of the earlier release.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CardIntake.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "Touch.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "loopback.h"
#include "mag.h"
#include "pc_internal.h"
#include "port.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const bool kLegacy = std::strcmp(ReleaseName(), "QELPOS-legacy") == 0;
const char kMelliTrack[] = "6037991234567890=29121010000000000";
const char kRefahTrack[] = "5894631234567890=2512101000";

void Put(const std::string& key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key.c_str(), value.data(), static_cast<int>(value.size())), 0) << key;
}

bool FrameShows(const std::string& picture, const char* text) {
  std::string frame = FrameJson();
  bool shown = false;
  for (const std::string& p : FramePictures(frame)) shown |= p == picture;
  return shown && !TextsNamed(frame, ToVisualText(text)).empty();
}

bool PendingIconOn() { return pc::control_dispatch("frame").find("\"icons\":[5]") != std::string::npos; }

// IdleWaitInput on its own thread; the input goes in once the wait has begun.
int IdleWaitWith(const std::string& command) {
  int r = -99;
  std::thread run([&] { r = IdleWaitInput(); });
  usleep(100 * 1000);
  EXPECT_EQ(pc::control_dispatch(command), "OK") << command;
  run.join();
  return r;
}

// A queued purchase reversal whose approval the journal holds.
TranObj JournalledPurchase(const char* trace) {
  TranObj t;
  memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  strcpy(t.IsoFields.szMsgCode, "0210");
  strcpy(t.IsoFields.szProcCode, "000000");
  strcpy(t.IsoFields.szAmount, "000000050000");
  strcpy(t.IsoFields.szTraceNo, trace);
  strcpy(t.IsoFields.szRespCode, "00");
  memcpy(t.szResultCode, "00", 2);
  return t;
}

class IdleCardWait : public testing::Test {
 protected:
  IdleCardWait() : screen_(20) {}
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    magOpen();
    magReset();
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.AcqNo = 1;
    Put("TERMINAL.NEEDTMS", "1");
    Put("TRANSACTION.PREDIAL", "N");
  }
  void TearDown() override {
    WaitPredialThread();
    Comms_Disconnect();
    magClose();
    for (int n = 0; n < JOURNAL_FILE_COUNT; n++) Journal_Clear(n);
    std::string out = testing::internal::GetCapturedStdout();
    if (HasFailure()) fputs(out.c_str(), stderr);
  }
  static void Swipe(const std::string& track2) { ASSERT_EQ(pc::control_dispatch("swipe " + track2), "OK"); }
  ScreenHome screen_;
};

TEST_F(IdleCardWait, a_card_outside_every_range_is_refused_with_the_release_s_message) {
  Put("CARDBINS.COUNT", "1");
  Put("CARDBINS.RANGE_1.LOW", "589463");
  Put("CARDBINS.RANGE_1.HIGH", "589463");
  pc::clear_tones();
  Swipe(kMelliTrack);
  EXPECT_EQ(CheckCardSwipe(), 12);
  // The earlier release: the error message (kind 3) and its beep; this one the
  // general error (kind 31).
  EXPECT_TRUE(FrameShows(kLegacy ? "../images/icon_error.png" : "../images/Error.png", "کارت پشتیبانی نمی شود"))
      << FrameJson();
  bool errorBeep = false;
  for (const pc::Tone& t : pc::tones()) errorBeep |= t.frequency == 2700 && t.ms == 600;
  EXPECT_TRUE(errorBeep);
  EXPECT_EQ(g_TranObj.nCardRead, 0);
}

TEST_F(IdleCardWait, an_accepted_card_connects_in_the_background_as_the_release_decides) {
  LoopbackListener host;
  Put("TRANSACTION.MEDIA", "IP");
  Put("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1");
  Put("TMS_ZORVA.HOST.TCP.PORT", std::to_string(host.port()));
  Put("ACQS._1.HOST.ETH._1.SSL", "N");
  struct Case {
    const char* pcPosMelduf;
    const char* predial;
    bool connects;  // in the earlier release; this one looks at PREDIAL only
  } cases[] = {{"1", "Y", false}, {"0", "Y", true}, {"0", "N", false}, {"", "Y", true}, {"2", "Y", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pcPosMelduf) + "/" + c.predial);
    Put("TRANSACTION.PCPOSMELDUF", c.pcPosMelduf);
    Put("TRANSACTION.PREDIAL", c.predial);
    Swipe(kMelliTrack);
    EXPECT_EQ(CheckCardSwipe(), 0);
    const bool connects = kLegacy ? c.connects : c.predial[0] == 'Y';
    int fd = host.Accept(connects ? 5000 : 300);
    EXPECT_EQ(fd >= 0, connects);
    WaitPredialThread();
    if (fd >= 0) close(fd);
    Comms_Disconnect();
  }
}

TEST_F(IdleCardWait, the_wait_s_pending_icon_and_duplicate_check_belong_to_this_release_only) {
  TranObj journalled = JournalledPurchase("000123");
  ASSERT_GT(Journal_Insert(JOURNAL_TRANSACTION, &journalled), 0);
  ASSERT_GT(Journal_Insert(JOURNAL_REVERSAL, &journalled), 0);
  TouchOpenScreen();
  EXPECT_EQ(IdleWaitWith("key 1"), '1');
  EXPECT_EQ(PendingIconOn(), !kLegacy) << "the earlier release leaves icon 5 to the idle pass";
  EXPECT_EQ(IdleWaitWith("swipe " + std::string(kRefahTrack)), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), kLegacy ? 1 : 0)
      << "the earlier release sends every reversal through its queue resend, which checks it";
}

TEST_F(IdleCardWait, an_armed_swipe_report_goes_to_port_6_while_the_cash_register_holds_the_sale) {
  Put("ACQS._1.HOST.TID", "12345678");
  Put("ACQS._1.HOST.MID", "000000000012345");
  const std::string port6 = screen_.home().path("serial/port6");
  struct Case {
    const char* pcPosMelduf;
    bool armed;
    const char* track;  // the swipe ending the wait
    bool sends;         // in the earlier release
  } cases[] = {{"1", true, kMelliTrack, true},
               {"0", true, kMelliTrack, false},
               {"1", false, kMelliTrack, false},
               {"1", true, "bad", false}};
  size_t seen = ReadFileBytes(port6).size();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pcPosMelduf) + (c.armed ? " armed " : " not armed ") + c.track);
    Put("TRANSACTION.PCPOSMELDUF", c.pcPosMelduf);
    ASSERT_EQ(portOpen(6, "115200,8,n,1"), 0);
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.AcqNo = 1;
    g_TranObj.bSwipeReportArmed = c.armed;
    EXPECT_EQ(IdleWaitWith("swipe " + std::string(c.track)), c.track == kMelliTrack ? 0 : 12);
    WaitPredialThread();
    std::string all = ReadFileBytes(port6);
    std::string sent = all.substr(seen);
    seen = all.size();
    if (kLegacy && c.sends) {
      const std::string text = "300000001234|15|000000000012345|12345678|000603799******7890";
      EXPECT_EQ(sent, text + std::string(100 - text.size(), '\0'));
      EXPECT_EQ(g_TranObj.bSwipeReportArmed, 0);
    } else {
      EXPECT_EQ(sent, "");
    }
    portClose(6);
  }
}

}  // namespace
