// Message screens on the headless display: the picture, texts and places each kind
// draws (read from the published frame), its beep pattern (the platform's tone
// record), its diagnostic line and how long it waits (on the platform tick).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoadingScreen.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "display_internal.h"
#include "frame_items.h"
#include "keypad.h"
#include "pc_internal.h"
#include "sys.h"
#include "temp_home.h"

namespace {

// Packed as red, green, blue, alpha from the high byte down, so the last FF in each of the three
// is full opacity. They are compared with a frame item's fg as whole numbers.
constexpr unsigned long kRed = 0xFF0000FF, kBlack = 0x000000FF, kWhite = 0xFFFFFFFF;
const std::string kImages = "../images/";

// A local value type for the platform's tone record: its equality lets whole patterns be compared
// as vectors, and the stream operator below lets a failed comparison print them readably.
struct Tone {
  uint32_t f, ms;
  bool operator==(const Tone& o) const { return f == o.f && ms == o.ms; }
};
std::ostream& operator<<(std::ostream& os, const Tone& t) { return os << t.f << "Hz/" << t.ms << "ms"; }

// Keeps the order in which the frame lists its pictures, so comparing the result with a list also
// fails on an extra picture or a changed order.
std::vector<std::string> Pictures(const Frame& f) {
  std::vector<std::string> out;
  for (const FrameItem& p : f.pictures()) out.push_back(p.file);
  return out;
}

// Copies the tones recorded since the last pc::clear_tones(). The record grows across calls, so a
// test clears it first when it wants the pattern of one message alone.
std::vector<Tone> Tones() {
  std::vector<Tone> out;
  for (const pc::Tone& t : pc::tones()) out.push_back({t.frequency, t.ms});
  return out;
}

const std::vector<Tone> kNone = {};
const std::vector<Tone> kInfo = {{2580, 300}};
const std::vector<Tone> kWarning = {{2580, 100}};
const std::vector<Tone> kError = {{2700, 600}};
// Four tones of 140 ms, 560 ms together. The timed-message test adds this sum to the message's own
// wait.
const std::vector<Tone> kTransOk = {{4000, 140}, {3000, 140}, {4000, 140}, {3000, 140}};

class MessageScreens : public ::testing::Test {
 protected:
  // Runs once, before the first SetUp draws anything, so the text mutex exists by the time a test
  // shows text.
  static void SetUpTestSuite() { InitTextMutex(); }
  void SetUp() override {
    // The fonts have to be in place before LoadingScreen() sets up the display, because that step
    // also gives the display its font.
    home_.LinkFonts();
    // Speeds up the platform tick so that waits of seconds pass quickly; limits measured with
    // Elapsed() are in this faster time, while std::this_thread sleeps stay in real time.
    pc::set_time_scale(20);
    LoadingScreen();
    // Comes last so that a test starts with an empty record, whatever was sounded during set-up.
    pc::clear_tones();
  }
  // The scale is state of the process, not of the fixture, so it would carry over into later tests
  // if it were not put back.
  void TearDown() override { pc::set_time_scale(1); }

  static Frame Shown() { return ParseFrame(pc::frame_command("")); }
  // Measures the font really loaded, so the expected rows follow the font files and are not fixed
  // numbers. UiShowMessage's rows match size 24, those of the timed and four-line messages size
  // 26.
  static int FontHeight(int size) {
    int h = 0;
    IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", size);
    font->GetHeight(font, &h);
    return h;
  }
  // Platform milliseconds that fn took.
  template <typename Fn>
  static uint32_t Elapsed(Fn fn) {
    uint32_t start = sysGetTimerCount();
    fn();
    // Unsigned subtraction gives the right span even if the tick wraps to zero between the two
    // readings.
    return sysGetTimerCount() - start;
  }

  // A member, so GoogleTest's new fixture object per test brings a new home, which is destroyed
  // after TearDown has run.
  TempHome home_{false};
};

TEST_F(MessageScreens, each_kind_shows_its_picture_and_sounds_its_pattern) {
  struct Case {
    int kind;
    const char* title;
    std::vector<std::string> pictures;
    std::vector<Tone> tones;
  } cases[] = {
      {0, nullptr, {"bg.png"}, kNone},
      {40, nullptr, {"bg.png"}, kNone},
      {1, nullptr, {"icon_info.png"}, kInfo},
      {2, nullptr, {"icon_warning.png"}, kWarning},
      {3, nullptr, {"icon_error.png"}, kError},
      {10, nullptr, {"bg.png"}, kNone},
      {11, nullptr, {"Msg_Trans_ok.png"}, kTransOk},
      {13, nullptr, {"bg.png"}, kNone},
      {20, nullptr, {"Error_Found.png"}, kError},
      {22, nullptr, {"Error_Config.png"}, kInfo},
      {25, nullptr, {"Error_Password.png"}, kError},
      {29, nullptr, {"Battery_4.png"}, kNone},
      {31, nullptr, {"Error.png"}, kError},
      // With a title only some kinds draw their picture over the titled background.
      {11, "عنوان", {"Msg_Trans_ok.png"}, kTransOk},
      {3, "عنوان", {"icon_error.png"}, kError},
      {23, "عنوان", {"bg.png"}, kInfo},
      {17, "عنوان", {"bg.png"}, kNone},
      {10, "عنوان", {"bg.png"}, kNone},
      {-1, "عنوان", {"bg.png"}, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.title ? " with title" : ""));
    // Without this the tones of the previous case would be counted with those of the current one.
    pc::clear_tones();
    testing::internal::CaptureStdout();
    // A wait of 0 returns without waiting for a key, which keeps this long table quick.
    UiShowMessage(c.kind, c.title, nullptr, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DB2 , MsgType:" + std::to_string(c.kind) + " \n");
    Frame f = Shown();
    std::vector<std::string> want;
    for (const std::string& p : c.pictures) want.push_back(kImages + p);
    EXPECT_EQ(Pictures(f), want);
    EXPECT_EQ(Tones(), c.tones);
    // The title is drawn last, black on the light top of the background or of
    // the kind's picture.
    if (c.title) {
      // The frame holds text in its drawn, visual order, so the title has to go through the same
      // conversion before it can be found.
      const FrameItem* t = f.find_text(ToVisualText(c.title));
      ASSERT_NE(t, nullptr) << "title drawn over the picture";
      EXPECT_EQ(t->fg, kBlack);
      EXPECT_EQ(f.items.back().text, t->text) << "nothing drawn over the title";
    } else {
      EXPECT_TRUE(f.text_strings().empty());
    }
  }
}

TEST_F(MessageScreens, lines_sit_below_the_picture_in_their_colours) {
  // With a font height of 30, for example, the first line sits at y 140 for kinds 3 and 25 and at
  // 170 for kind 30, and the second line at 173 for all three. The first line's row and colour
  // depend on the kind, the second line's do not.
  int fh = FontHeight(24);
  struct Case {
    int kind;
    int line1_y;
    unsigned long line1_fg;
  } cases[] = {{3, fh + 110, kRed}, {25, fh + 110, kRed}, {30, fh + 140, kBlack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    testing::internal::CaptureStdout();
    UiShowMessage(c.kind, nullptr, "Line one", "Line two", 0);
    testing::internal::GetCapturedStdout();
    Frame f = Shown();
    const FrameItem* l1 = f.find_text("Line one");
    const FrameItem* l2 = f.find_text("Line two");
    ASSERT_NE(l1, nullptr);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l1->at_y, c.line1_y);
    EXPECT_EQ(l1->fg, c.line1_fg);
    EXPECT_EQ(l2->at_y, 2 * fh + 113);
    EXPECT_EQ(l2->fg, kWhite);
    // Centred in the box (10, y, 300, fh).
    EXPECT_NEAR(l1->x + l1->w / 2, 160, 1);
  }
}

TEST_F(MessageScreens, waits_below_a_second_become_half_a_second_and_a_key_ends_the_wait) {
  struct Case {
    int wait;
    // The lower limit proves the wait was kept or raised: 200 and -5 both become 500, while 1500
    // stays. The upper limit leaves room for drawing and proves that nothing longer was waited. 0
    // is the exception, with no wait at all.
    uint32_t at_least, below;
  } cases[] = {{200, 500, 900}, {-5, 500, 900}, {1500, 1500, 1900}, {0, 0, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    testing::internal::CaptureStdout();
    int result = 0;
    uint32_t took = Elapsed([&] { result = UiShowMessage(4, nullptr, nullptr, nullptr, c.wait); });
    testing::internal::GetCapturedStdout();
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.below);
    // For a wait of 0 the result is left unchecked; the table fixes just its duration.
    if (c.wait != 0) {
      EXPECT_EQ(result, KEY_TIMEOUT) << "no key in time";
    }
  }
  // The main thread is blocked inside UiShowMessage during its wait, so the key has to come from a
  // second thread. The 40 ms of real time let the screen come up before the key is sent.
  std::thread key([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pc::control_dispatch("key 5");
  });
  testing::internal::CaptureStdout();
  int result = UiShowMessage(4, nullptr, nullptr, nullptr, 60000);
  testing::internal::GetCapturedStdout();
  // Joining before the check matters: a failed check must not be able to leave a joinable thread
  // behind, whose destructor would end the process.
  key.join();
  EXPECT_EQ(result, KEY_5);
}

TEST_F(MessageScreens, timed_message_shows_for_its_time_with_the_info_picture_for_kind_11) {
  int fh = FontHeight(26);
  testing::internal::CaptureStdout();
  uint32_t took = Elapsed([] { UiShowMessageTimed(11, nullptr, "first", "second", 2000); });
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "DB3 beep 3 ");
  // The tones add to the wait and do not run inside it: 2000 + 4 * 140 = 2560 ms at least.
  EXPECT_GE(took, 2000u + 4 * 140);
  Frame f = Shown();
  // UiShowMessage draws Msg_Trans_ok.png for the same kind, so the two functions must not share
  // one picture table unchanged.
  EXPECT_EQ(Pictures(f), std::vector<std::string>{kImages + "icon_info.png"});
  EXPECT_EQ(Tones(), kTransOk);
  ASSERT_NE(f.find_text("first"), nullptr);
  EXPECT_EQ(f.find_text("first")->at_y, fh + 110);
  EXPECT_EQ(f.find_text("first")->fg, kWhite);
  EXPECT_EQ(f.find_text("second")->at_y, 2 * fh + 113);

  pc::clear_tones();
  testing::internal::CaptureStdout();
  // Kind 23 is silent here although UiShowMessage sounds the info pattern for it, and the title is
  // white here but black there.
  UiShowMessageTimed(23, "عنوان", nullptr, nullptr, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Pictures(Shown()), std::vector<std::string>{kImages + "bg.png"});
  EXPECT_EQ(Tones(), kNone);
  EXPECT_EQ(Shown().find_text(ToVisualText("عنوان"))->fg, kWhite);
}

TEST_F(MessageScreens, four_lines_keep_their_rows_when_one_is_missing_and_wait_at_least_a_second) {
  int fh = FontHeight(26);
  // After the four lines come the beep kind, the wait and the picture kind. The wait of 200 is
  // raised to 1000 ms, and beep kind 2 adds its 100 ms tone, which gives the lower limit of 1100.
  uint32_t took = Elapsed([] { UiShowMessageLines(0, "one", nullptr, "three", "four", 2, 200, 7); });
  EXPECT_GE(took, 1000u + 100);
  EXPECT_LT(took, 1600u);
  Frame f = Shown();
  EXPECT_EQ(Pictures(f), std::vector<std::string>{kImages + "Error_Printer.png"});
  EXPECT_EQ(Tones(), kWarning);
  EXPECT_EQ(f.find_text("one")->at_y, fh + 110);
  // Row n starts at n * fh + 110 + 3 * (n - 1), so row 3 is at 3 * fh + 116. The null second line
  // leaves its row empty and does not pull the later lines up.
  EXPECT_EQ(f.find_text("three")->at_y, 3 * fh + 116);
  EXPECT_EQ(f.find_text("four")->at_y, 4 * fh + 119);
  EXPECT_EQ(f.text_strings().size(), 3u);

  UiShowMessageLines(0, "x", nullptr, nullptr, nullptr, 5, 0, 9);
  EXPECT_TRUE(Pictures(Shown()).empty()) << "picture kind 9 has none here";
  // The record is deliberately not cleared after the first message: finding still just the one
  // warning tone shows that the second message added none.
  EXPECT_EQ(Tones(), kWarning) << "beep kind 5 sounds nothing";

  UiShowWaitingPrint();
  EXPECT_EQ(Pictures(Shown()), std::vector<std::string>{kImages + "Msg_Waitting_Print.png"});
}

}  // namespace

namespace {

TEST_F(MessageScreens, loading_screen_sets_up_the_display_and_shows_its_picture) {
  // SetUp has already run LoadingScreen(), so the display is released first; otherwise the checks
  // could pass on what was set up earlier.
  DispRelease();
  LoadingScreen();
  ASSERT_NE(g_pUIDisplay, nullptr);
  EXPECT_NE(g_pUIDisplay->pFont, nullptr);
  EXPECT_EQ(g_pUIDisplay->nWidth, 320);
  EXPECT_EQ(g_pUIDisplay->nHeight, 216);
  EXPECT_EQ(g_pUIDisplay->nFgColor, 0xFFFFFFFFu);
  EXPECT_EQ(g_pUIDisplay->nBgColor, 0xFF8000FFu);
  EXPECT_EQ(Pictures(Shown()), std::vector<std::string>{kImages + "Loading.png"});
}

}  // namespace
