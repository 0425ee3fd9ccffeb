// The idle screen's first picture in each release on the headless display: the
// terminal name (where, in which font and colours, how much of a long name) and
// the call centre this release draws and the earlier one does not; a name the
// host left in either release's form (Iran System bytes or shaped UTF-8) shows
// the same in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "IdleLoop.h"
#include "IdleScreen.h"
#include "QELUIDisplay.h"
#include "ReleaseName.h"
#include "Timers.h"
#include "config.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

bool Legacy() { return std::string(ReleaseName()) == "QELPOS-legacy"; }

void Put(const char* key, const std::string& value) { PutCfgData(key, value.data(), (int)value.size()); }

int FontHeight(int size) {
  int h = 0;
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", size);
  if (font != nullptr) font->GetHeight(font, &h);
  return h;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class IdleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::hold_tick(1000000);
    Put("RECEIPT.HEADER.CALLCENTER", "021-99999999");
  }
  void TearDown() override { pc::release_tick(); }
  // The idle screen on its first picture, before the picture's time is up.
  static Frame FirstPicture() {
    m_nIdlePicture = 0;
    TimeoutStart(&m_timeoutads, IDLE_ADS_MS);
    IdleScreen();
    Frame f = CurrentFrame();
    std::vector<FrameItem> pictures = f.pictures();
    EXPECT_EQ(pictures.empty() ? "none" : pictures[0].file, "../images/ads0.png");
    return f;
  }
  ScreenHome screen_{1};
};

TEST_F(IdleScreenTest, first_picture_draws_the_name_in_the_release_font_and_place_and_the_call_centre_only_in_qelpos) {
  // Short enough for its box in either font.
  const std::string name = "نمونه";
  Put("TERMINAL.NAME", name);
  Frame f = FirstPicture();
  const FrameItem* drawn = f.find_text(Visual(name));
  ASSERT_NE(drawn, nullptr) << FrameJson();
  // The date column (colours 2 and 3 too) is the first text drawn.
  const FrameItem date = f.texts()[0];
  EXPECT_EQ(drawn->fg, date.fg);
  EXPECT_EQ(drawn->bg, date.bg);
  EXPECT_EQ(drawn->font.substr(drawn->font.rfind('/') + 1), "koodakbd.ttf");
  // The box: x, y, width, height; the text centred in it.
  struct Box {
    int size, x, y, w;
  } box = Legacy() ? Box{20, 100, FontHeight(20) + 115, 145} : Box{18, 20, FontHeight(18) + 117, 230};
  EXPECT_EQ(drawn->size, box.size);
  EXPECT_EQ(drawn->at_y, box.y);
  EXPECT_NEAR(drawn->x + drawn->w / 2.0, box.x + box.w / 2.0, 1.0);
  if (Legacy()) {
    EXPECT_EQ(f.find_text("021-99999999"), nullptr) << "the earlier release has no call centre";
    EXPECT_EQ(f.texts().size(), 5u);
  } else {
    EXPECT_NE(f.find_text("021-99999999"), nullptr);
    EXPECT_EQ(f.texts().size(), 6u);
  }
  // The name alone decides whether anything is drawn below the date.
  Put("TERMINAL.NAME", "");
  EXPECT_EQ(FirstPicture().texts().size(), 4u);
}

TEST_F(IdleScreenTest, a_long_name_shows_its_first_whole_letters) {
  // 150 letters (300 bytes) and an odd byte in front, so that a cut at any even
  // count falls inside a letter: QELPOS reads 40 bytes of the name, the earlier
  // release 500; either draws whole letters only, never nothing.
  const std::string name = " " + Repeat("تن", 75);
  Put("TERMINAL.NAME", name);
  Frame f = FirstPicture();
  // QELPOS: 40 bytes hold the space and 19 letters; the earlier release: what a
  // visual-order text takes (128 bytes): the space and 63 letters.
  const size_t letters = Legacy() ? 63 : 19;
  const std::string shown = name.substr(0, 1 + 2 * letters);
  EXPECT_NE(f.find_text(Visual(shown)), nullptr) << FrameJson();
}

TEST_F(IdleScreenTest, a_name_left_by_either_release_draws_the_same_letters) {
  // Tag 50 "93F9" as each release stores it: QELPOS the Iran System bytes
  // zero-padded to 40, the earlier release their shaped UTF-8.
  const std::string qelpos = std::string("\x93\xF9", 2) + std::string(38, '\0');
  const std::string legacy = "\xEF\xBA\x91\xEF\xBB\xAA";
  for (const std::string& stored : {qelpos, legacy}) {
    SCOPED_TRACE(stored.size());
    Put("TERMINAL.NAME", stored);
    EXPECT_NE(FirstPicture().find_text(Visual("\uFE91\uFEEA")), nullptr) << FrameJson();
  }
}

}  // namespace
