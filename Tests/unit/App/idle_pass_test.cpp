// The idle pass on real record files and the real configuration store in a
// temporary terminal home, against a scripted loopback host, with the platform
// tick held: when the queues are sent (schedule, timer, the flag of an exchange
// that ended without an approval), what reaches the host, the back-off after a
// failed send, what stays queued, the pending icon, the reboot after 24 h of
// uptime (also across the wrap of the 32-bit tick) and the idle picture rotation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Calendar.h"
#include "Connection.h"
#include "IdleLoop.h"
#include "IdleScreen.h"
#include "OnlineProc.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "Timers.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "scripted_host.h"
#include "temp_home.h"

namespace {

const uint32_t kStart = 1000000;

// A purchase request of today as the reversal queue keeps it.
TranObj Purchase(const char* trace) {
  TranObj t;
  std::memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  t.AcqNo = 1;
  t.nCommType = COMMS_MEDIA_IP;
  std::snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, "0200");
  std::snprintf(t.IsoFields.szPan, sizeof t.IsoFields.szPan, "5894631234567890");
  std::snprintf(t.IsoFields.szProcCode, sizeof t.IsoFields.szProcCode, "000000");
  std::snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "000000050000");
  std::snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%s", trace);
  std::snprintf(t.IsoFields.szLocalTime, sizeof t.IsoFields.szLocalTime, "101500");
  std::snprintf(t.IsoFields.szTermId, sizeof t.IsoFields.szTermId, "12345678");
  std::snprintf(t.IsoFields.szMerchantId, sizeof t.IsoFields.szMerchantId, "000000000012345");
  std::snprintf(t.IsoFields.szEntryMode, sizeof t.IsoFields.szEntryMode, "021");
  std::snprintf(t.IsoFields.szField25, sizeof t.IsoFields.szField25, "10");
  std::snprintf(t.IsoFields.szCurrency, sizeof t.IsoFields.szCurrency, "364");
  t.ucNII[1] = 0x03;
  std::memcpy(t.ucTPDU, "\x60\x00\x03\x00\x00", 5);
  char today[9], now[7];
  GetDateTimeText(today, now);
  std::snprintf(t.IsoFields.szLocalDate, sizeof t.IsoFields.szLocalDate, "%.4s", today + 4);
  std::snprintf(t.szTranDate, sizeof t.szTranDate, "%s", today);
  return t;
}

// An approval of another trace number as the advice queue keeps it.
TranObj Approved(const char* trace) {
  TranObj t = Purchase(trace);
  std::snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, "0210");
  std::snprintf(t.IsoFields.szRespCode, sizeof t.IsoFields.szRespCode, "00");
  std::memcpy(t.szResultCode, "00", 2);
  std::snprintf(t.IsoFields.szRrn, sizeof t.IsoFields.szRrn, "000000123456");
  return t;
}

void Put(const char* key, const std::string& value) { PutCfgData(key, value.data(), (int)value.size()); }

void Queue(int file, const TranObj& t) { ASSERT_GT(Journal_Insert(file, &t), 0); }

class IdlePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    testing::internal::GetCapturedStdout();
    host_.Configure();
    Put("TRANSACTION.PREDIAL", "Y");
    m_bIsCheck400220 = 0;
    pc::hold_tick(kStart);
    StartUpTimers();
  }
  void TearDown() override {
    pc::release_tick();
    Comms_Disconnect();
    g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
    m_bIsCheck400220 = 0;
  }
  // One pass whose idle input is key '0' (nothing opens); its console output.
  static std::string Pass() {
    testing::internal::CaptureStdout();
    RunPressing("0", [] { IdleLoopPass(); });
    return testing::internal::GetCapturedStdout();
  }

  ScreenHome screen_{20};
  ScriptedHost host_;
};

TEST_F(IdlePassTest, queues_go_on_schedule_after_60_s_or_at_once_after_a_failed_exchange_and_back_off_150_s) {
  struct Case {
    const char* name;
    const char* schedule;
    bool reversal, advice;
    int flag;                      // m_bIsCheck400220 before the pass
    uint32_t elapsed;              // ms since start-up
    std::vector<HostStep> script;  // the host's answers (then approvals)
    std::vector<std::string> sent;
    bool backedOff;  // m_timeoutReversVerify restarted with 150000 ms
    int reversalLeft, adviceLeft;
  } cases[] = {
      {"due: reversal then advice", "1", true, true, 0, 60001, {}, {"0420", "0220"}, false, 0, 0},
      {"not due at exactly 60 s", "1", true, true, 0, 60000, {}, {}, false, 1, 1},
      {"schedule off", "0", true, true, 0, 60001, {}, {}, false, 1, 1},
      {"failed exchange, schedule off, not due", "0", true, true, 1, 10, {}, {"0420", "0220"}, false, 0, 0},
      {"unanswered reversal holds the advice", "1", true, true, 0, 60001, {NoReply()}, {"0420"}, true, 1, 1},
      // An advice answered 91 leaves its reversal copy queued behind it.
      {"advice answered 91", "1", false, true, 0, 60001, {Decline("91")}, {"0220"}, true, 1, 1},
      {"due, unanswered, then the flag sends again",
       "1",
       true,
       false,
       1,
       60001,
       {NoReply(), NoReply()},
       {"0420", "0420"},
       true,
       1,
       0},
      {"nothing queued", "1", false, false, 1, 60001, {}, {}, false, 0, 0},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal_Clear(JOURNAL_REVERSAL);
    Journal_Clear(JOURNAL_CONF_ADVICE);
    if (c.reversal) Queue(JOURNAL_REVERSAL, Purchase("000041"));
    if (c.advice) Queue(JOURNAL_CONF_ADVICE, Approved("000042"));
    Put("TRANSACTION.SCHEDULE_REVERSE", c.schedule);
    m_bIsCheck400220 = c.flag;
    pc::hold_tick(kStart);
    StartUpTimers();
    pc::hold_tick(kStart + c.elapsed);
    for (const HostStep& step : c.script) host_.Push(step);
    Pass();

    std::vector<std::string> mtis = host_.Mtis();
    std::vector<std::string> sent(mtis.begin() + (long)seen, mtis.end());
    seen = mtis.size();
    EXPECT_EQ(sent, c.sent);
    bool backedOff = m_timeoutReversVerify.ulDurationMs == IDLE_QUEUE_RETRY_MS &&
                     m_timeoutReversVerify.ulStartTick == kStart + c.elapsed;
    EXPECT_EQ(backedOff, c.backedOff);
    if (!c.backedOff) {
      EXPECT_EQ(m_timeoutReversVerify.ulDurationMs, IDLE_QUEUE_FIRST_MS);
    }
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), c.reversalLeft);
    EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), c.adviceLeft);
    if (c.reversal || c.advice) {
      EXPECT_EQ(m_bIsCheck400220, 0) << "the pass that acts on the flag clears it";
    }
    EXPECT_EQ(CurrentFrame().has_icon(PENDING_ICON), c.reversalLeft + c.adviceLeft > 0);
    EXPECT_EQ(g_CommTxnParams.ucMedia, COMMS_MEDIA_NONE) << "the pass leaves no link open";
  }
}

TEST_F(IdlePassTest, after_a_success_the_timer_stays_run_out_so_the_next_pass_sends_again) {
  Put("TRANSACTION.SCHEDULE_REVERSE", "1");
  Queue(JOURNAL_REVERSAL, Purchase("000051"));
  Queue(JOURNAL_REVERSAL, Purchase("000052"));
  pc::hold_tick(kStart + 60001);
  Pass();
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1);
  Pass();
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(host_.Mtis(), (std::vector<std::string>{"0420", "0420"}));
  EXPECT_FALSE(CurrentFrame().has_icon(PENDING_ICON));
}

bool AskingAccessCode() {
  for (const FrameItem& p : CurrentFrame().pictures())
    if (p.file == "../images/GetPass_Manager.png") return true;
  return false;
}

// The uptime reboot: a flow (the access-code screen of key '2') that runs while
// the 24 h pass completes, and the next pass ends the program with status 3.
void FlowThenReboot(uint32_t start) {
  pc::hold_tick(start);
  StartUpTimers();
  pc::hold_tick(start + IDLE_REBOOT_MS);  // not yet: exactly the duration
  std::thread person([start] {
    for (int i = 0; i < 500 && !AskingAccessCode(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pc::hold_tick(start + IDLE_REBOOT_MS + 3600000);
    // Not the code: the 4-digit access code here, the 8-digit daily code in the
    // earlier release.
    TypeKeys(std::strcmp(ReleaseName(), "QELPOS-legacy") == 0 ? "00000000" : "0000");
    PressKey("enter");
  });
  RunPressing(
      "2", [] { IdleLoopPass(); }, AskingAccessCode);
  person.join();
  std::fprintf(stderr, "flow completed\n");
  RunPressing("0", [] { IdleLoopPass(); });
  std::fprintf(stderr, "no reboot\n");
  std::exit(0);
}

TEST_F(IdlePassTest, after_24_h_the_flow_completes_and_the_next_pass_reboots_also_across_the_tick_wrap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (uint32_t start : {kStart, 0xFFFFFFFFu - 3600000u}) {
    SCOPED_TRACE(start);
    EXPECT_EXIT(FlowThenReboot(start), testing::ExitedWithCode(3), "flow completed");
  }
}

TEST_F(IdlePassTest, the_picture_advances_once_a_redraw_after_2_s_and_only_the_first_shows_name_and_call_centre) {
  m_nIdlePicture = 0;
  struct Step {
    uint32_t elapsed;
    const char* picture;
  } steps[] = {{2000, "ads0"},  {2001, "ads1"},  {2002, "ads1"}, {10000, "ads2"},
               {10000, "ads2"}, {12001, "ads3"}, {14002, "ads0"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.elapsed);
    pc::hold_tick(kStart + s.elapsed);
    IdleScreen();
    Frame f = CurrentFrame();
    ASSERT_FALSE(f.pictures().empty());
    EXPECT_EQ(f.pictures()[0].file, std::string("../images/") + s.picture + ".png");
    EXPECT_EQ(f.pictures()[0].w, 320);
    EXPECT_EQ(f.pictures()[0].h, 220);
    bool first = std::string(s.picture) == "ads0";
    // The earlier release draws the name alone: it has no call centre.
    bool legacy = std::string(ReleaseName()) == "QELPOS-legacy";
    EXPECT_EQ(f.find_text("021-00000000") != nullptr, first && !legacy);
    EXPECT_EQ(f.texts().size(), first ? (legacy ? 5u : 6u) : 4u);
  }
  // The name as the host stores it (Iran System bytes, visual order) is drawn
  // as shaped Farsi.
  Put("TERMINAL.NAME", "\x93\xF9");
  IdleScreen();
  EXPECT_NE(CurrentFrame().find_text(ToVisualText("\uFE91\uFEEA")), nullptr) << FrameJson();
  // Without a terminal name neither line is drawn, on the first picture too.
  Put("TERMINAL.NAME", "");
  IdleScreen();
  EXPECT_EQ(CurrentFrame().find_text("021-00000000"), nullptr);
  EXPECT_EQ(CurrentFrame().texts().size(), 4u);
}

}  // namespace
