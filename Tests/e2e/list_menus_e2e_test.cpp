// A list menu in the kit driver, driven over the control channel: the scrolled
// window with its arrows, a digit key choosing a visible row, and a tap through
// the real tslib choosing another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

TEST(ListMenusE2e, scrolled_list_shows_its_arrows_and_a_digit_picks_the_visible_row) {
  TerminalProcess term;
  term.SetExecutable("Tests/driver/kit_driver", {"list", "6", "6"});
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(WaitFrameTextOn(term, "\"icons\":[8]")) << term.Command("frame");
  // The arrows show at once; the list itself is published with its flip.
  std::string frame;
  std::vector<FrameText> texts;
  for (int i = 0; i < 500 && texts.size() < 5; ++i) {
    if (i > 0) usleep(10 * 1000);
    frame = term.Command("frame");
    texts = FrameTexts(frame);
  }
  EXPECT_EQ(texts.size(), 5u) << "the title and items 3 to 6\n" << frame;
  EXPECT_EQ(term.Command("screenshot list.png").rfind("OK", 0), 0u);
  EXPECT_EQ(ReadFileBytes(term.path("screens/list.png")).substr(1, 3), "PNG");
  term.Command("key 1");
  EXPECT_TRUE(term.WaitOutput("RESULT 3 \n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(ListMenusE2e, a_tap_on_a_row_chooses_it) {
  TerminalProcess term;
  term.SetExecutable("Tests/driver/kit_driver", {"list", "6", "1"});
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(WaitFrameTextOn(term, "\"icons\":[9]")) << term.Command("frame");
  // Row 2 is drawn at y 95; touches include the 24 px status bar.
  EXPECT_EQ(term.Command("touch 300 " + std::to_string(95 + 24 + 11)).rfind("OK", 0), 0u);
  EXPECT_TRUE(term.WaitOutput("RESULT 2 \n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
