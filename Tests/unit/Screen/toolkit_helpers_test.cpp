// The toolkit's small helpers in process on the headless display: the text-row
// screens (what they draw where, which keys answer them, the time limit), the
// language switch, the reply countdown, the idle key wait that drops a real
// loopback connection once, the beep patterns on the platform's tone record, and
// the swipe poll with real swipes against the provisioned card ranges.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "BeepPatterns.h"
#include "Connection.h"
#include "LatinMessages.h"
#include "MessageScreens.h"
#include "PosParam.h"
#include "SwipePoll.h"
#include "TextRowScreens.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "loopback.h"
#include "mag.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

const char kMelliTrack[] = "6037991234567890=29121010000000000";

class ToolkitHelpers : public testing::Test {
 protected:
  ToolkitHelpers() : screen_(20) {}
  void SetUp() override {
    stPosParam.ucLanguage = POS_LANGUAGE_FARSI;
    stPosParam.nInputTimeout = 1;
    memset(&g_TranObj, 0, sizeof g_TranObj);
    g_TranObj.AcqNo = 1;
  }
  void TearDown() override { stPosParam.nInputTimeout = POS_INPUT_TIMEOUT_DEFAULT; }
  static void Key(const std::string& k) { ASSERT_EQ(pc::control_dispatch("key " + k), "OK"); }
  // The texts of the last frame (a text row's y is its row number).
  static std::vector<FrameText> Texts() { return FrameTexts(FrameJson()); }
  static bool Shows(int row, const std::string& text) {
    for (const FrameText& t : Texts())
      if (t.y == row && t.by == row * LCD_ROW_HEIGHT && t.text == text) return true;
    return false;
  }
  ScreenHome screen_;
};

TEST_F(ToolkitHelpers, two_choice_text_draws_its_rows_and_answers_only_its_keys) {
  int result = 0;
  {
    ScreenThread t([&] { result = TwoChoiceText("عنوان", 0, "اول", "دوم", "1-yes", "2-no", 60); });
    t.WaitShown();
    EXPECT_TRUE(Shows(0, ToVisualText("عنوان")));
    EXPECT_TRUE(Shows(2, ToVisualText("دوم")));  // useFirst 0: the second text
    EXPECT_FALSE(Shows(2, ToVisualText("اول")));
    EXPECT_TRUE(Shows(4, "1-yes"));
    EXPECT_TRUE(Shows(6, "2-no"));
    Key("5");
    Key("2");
  }
  EXPECT_EQ(result, '2');
  // No key within the time is Esc.
  uint32_t start = sysGetTimerCount();
  EXPECT_EQ(TwoChoiceText("t", 1, "a", "b", "c", "d", 1), KEY_ESC);
  EXPECT_GE(sysGetTimerCount() - start, 1000u);
}

TEST_F(ToolkitHelpers, choice_dialog_waits_past_its_time_for_one_of_its_keys) {
  int result = 0;
  {
    ScreenThread t([&] { result = ChoiceDialog12("انتخاب", "A", "B"); });
    t.WaitShown();
    EXPECT_TRUE(Shows(4, "[1].A"));
    EXPECT_TRUE(Shows(6, "[2].B"));
    sysDelayMs(3000);  // no time limit
    Key("7");
    Key("enter");
  }
  EXPECT_EQ(result, KEY_ENTER);
}

TEST_F(ToolkitHelpers, bilingual_text_follows_the_language_flag_and_the_countdown_sits_on_row_8) {
  lcdCls();
  DispBilingual(0, 3, LCD_MODE_ROW, "سلام", "HELLO");
  EXPECT_TRUE(Shows(3, ToVisualText("سلام")));
  stPosParam.ucLanguage = 0;
  lcdCls();
  DispBilingual(0, 3, LCD_MODE_ROW, "سلام", "HELLO");
  EXPECT_TRUE(Shows(3, "HELLO"));
  EXPECT_FALSE(Shows(3, ToVisualText("سلام")));
  DispRecvTime(7);
  bool found = false;
  for (const FrameText& t : Texts())
    if (t.text == "(07)" && t.bx == 145 && t.by == 8 * LCD_ROW_HEIGHT) found = true;
  EXPECT_TRUE(found) << FrameJson();
}

TEST_F(ToolkitHelpers, idle_key_wait_closes_the_connection_after_one_round_and_returns_the_key) {
  LoopbackListener host;
  const std::string port = std::to_string(host.port());
  ASSERT_EQ(PutCfgData("TRANSACTION.MEDIA", "IP", 2), 0);
  ASSERT_EQ(PutCfgData("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1", 9), 0);
  ASSERT_EQ(PutCfgData("TMS_ZORVA.HOST.TCP.PORT", port.data(), (int)port.size()), 0);
  ASSERT_EQ(PutCfgData("TRANSACTION.TIMEOUT.CONNECT.ETH", "5", 1), 0);
  ASSERT_EQ(PutCfgData("ACQS._1.HOST.ETH._1.SSL", "N", 1), 0);
  ASSERT_EQ(ConnectToHost(0), 0);
  int peer = host.Accept();
  ASSERT_GE(peer, 0);
  int key = 0;
  {
    ScreenThread t([&] { key = WaitKeyIdleClose(); });
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0) << "the link was closed after the first round";
    EXPECT_EQ(Comms_GetSocketHandle(), -1);
    sysDelayMs(2500);  // further rounds without a key
    Key("4");
  }
  EXPECT_EQ(key, '4');
  close(peer);
  g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
}

TEST_F(ToolkitHelpers, beep_patterns_sound_their_tones_and_pauses) {
  struct Case {
    void (*beep)(void);
    std::vector<std::pair<uint32_t, uint32_t>> tones;
    uint32_t minMs;
  };
  const Case cases[] = {
      {BeepLong, {{3000, 700}}, 700},
      {BeepThreeShort, {{2400, 100}, {2400, 100}, {2400, 100}}, 600},
      {BeepShort, {{3000, 200}}, 400},
  };
  for (const Case& c : cases) {
    pc::clear_tones();
    uint32_t start = sysGetTimerCount();
    c.beep();
    uint32_t took = sysGetTimerCount() - start;
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const pc::Tone& t : pc::tones()) got.push_back({t.frequency, t.ms});
    EXPECT_EQ(got, c.tones);
    EXPECT_GE(took, c.minMs);
  }
}

TEST_F(ToolkitHelpers, latin_messages_print_their_diagnostics_and_debug_hex_stops_at_512_bytes) {
  const struct {
    int kind;
    const char* out;
  } cases[] = {{5, "DB1 F2 "}, {11, "DB1 beep 2 "}, {3, "DB1 "}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    UiShowMessageLatin(c.kind, "TITLE", "LINE ONE", nullptr, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.out) << c.kind;
    EXPECT_FALSE(TextsNamed(FrameJson(), "LINE ONE").empty());
  }
  // 2000 bytes: only the first 512 as hexadecimal text (ASan sees any overrun).
  std::vector<uint8_t> bytes(2000, 0xAB);
  bytes[0] = 0x01;
  {
    ScreenThread t([&] { ShowDebugHex(bytes.data(), int(bytes.size())); });
    t.WaitShown();
    std::string frame = FrameJson();
    std::string want = "01" + std::string(1022, 'A');
    for (size_t i = 3; i < want.size(); i += 2) want[i] = 'B';
    EXPECT_NE(frame.find("\"text\":\"" + want.substr(0, 20)), std::string::npos) << frame.substr(0, 400);
    EXPECT_EQ(frame.find(want + "AB"), std::string::npos);
    Key("enter");
  }
}

TEST_F(ToolkitHelpers, swipe_poll_reads_accepts_or_refuses_the_card) {
  magOpen();
  magReset();
  // No card: 22 after its pause.
  uint32_t start = sysGetTimerCount();
  EXPECT_EQ(MagPollSwipe(), 22);
  EXPECT_GE(sysGetTimerCount() - start, 20u);
  // An unreadable card: the card-error message, 12.
  ASSERT_EQ(pc::control_dispatch("swipe bad"), "OK");
  EXPECT_EQ(MagPollSwipe(), 12);
  EXPECT_EQ(FramePictures(FrameJson()).back(), MsgPicture(MSG_ERROR_CARD));
  // A card of no range: refused, nothing of it kept.
  ASSERT_EQ(pc::control_dispatch("swipe 1111111234567890=29121010000000000"), "OK");
  EXPECT_EQ(MagPollSwipe(), 12);
  EXPECT_EQ(g_TranObj.nCardRead, 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "");
  EXPECT_STREQ(g_TranObj.IsoFields.szTrack2, "");
  // A provisioned card: accepted and kept.
  ASSERT_EQ(pc::control_dispatch(std::string("swipe ") + kMelliTrack), "OK");
  EXPECT_EQ(MagPollSwipe(), 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, "6037991234567890");
  EXPECT_EQ(g_TranObj.nCardRead, 1);
  magClose();
}

}  // namespace
