// Worker threads draw while the user-interface thread draws and flips and the
// control channel reads frames and screenshots: every display call is serialised,
// the font cache hands all threads the same font, and the picture cache serves
// threads that draw while a picture is replaced on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "dfb.h"
#include "display_internal.h"
#include "lcd.h"
#include "png_image.h"
#include "temp_home.h"

namespace {

// Runs drawing threads against a thread that takes screenshots, then joins them all and checks
// what is left in the display. The first test counts the drawn items, the second the decodes of
// the picture cache and the last colour of a picture that was being replaced. The final checks
// flip once more after the joins, since the workers' own last flip comes before their last
// drawings.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(LcdThreads, concurrent_drawing_loses_nothing) {
  TempHome home(false);
  constexpr int kThreads = 4;
  constexpr int kRounds = 60;
  lcdSetBgColor(0xFFFFFFFF);
  lcdCls();

  // Sized before the threads start, so each writes its own element and the vector never moves.
  std::vector<IDirectFBFont*> fonts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &fonts] {
      fonts[t] = dfb_create_font(kFont, 19, 0);
      lcdSetFont(kFont, "GBK", 0, 19, 0);
      for (int i = 0; i < kRounds; ++i) {
        // The fill is fully transparent, as is the text mode 0x100. An opaque fill would drop
        // items it hides and spoil the count.
        lcdDrawRect(t * 80, i % 200, 10, 10, 0x000000FF, 0x00000000);
        lcdDisplay(t * 80, i % 200, 0x100, "t%d", t);
        lcdSetIcon(t + 1, i % 2);
        // A flip does not empty the list being built, so all 4 times 60 rectangles and texts add
        // up to 240 of each.
        if (i % 10 == 0) lcdFlip();
      }
    });
  threads.emplace_back([] {
    for (int i = 0; i < 20; ++i) {
      pc::frame_command("");
      pc::screenshot_command("threads.png");
    }
  });
  for (std::thread& t : threads) t.join();

  for (IDirectFBFont* f : fonts) EXPECT_EQ(f, fonts[0]);
  ASSERT_NE(fonts[0], nullptr);
  lcdFlip();
  std::string frame = pc::frame_command("");
  EXPECT_EQ(Count(frame, "\"kind\":\"rect\""), size_t(kThreads * kRounds));
  EXPECT_EQ(Count(frame, "\"kind\":\"text\""), size_t(kThreads * kRounds));
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(Count(frame, "\"text\":\"t" + std::to_string(t) + "\""), size_t(kRounds)) << t;
  EXPECT_EQ(ReadPng(home.path("screens/threads.png")).width, 320);
}

TEST(LcdThreads, pictures_are_shared_while_one_is_replaced) {
  TempHome home(false);
  auto name = [&](int n) { return home.path("images/p" + std::to_string(n) + ".png"); };
  const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(WritePng(name(n), MakePng(4, 4, [&](int, int) { return colours[n]; })));
  const std::string changing = home.path("images/changing.png");
  ASSERT_TRUE(WritePng(changing, MakePng(4, 4, [](int, int) { return 0x000000FFu; })));
  constexpr int kThreads = 4;
  constexpr int kRounds = 60;

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // The threads start on different pictures and overlap on them; within six rounds a thread
        // has drawn all three at both widths, 40 and 50.
        int n = (t + i) % 3;
        EXPECT_EQ(lcdDrawPicture(t * 80, 0, 40 + 10 * (i % 2), 30, name(n).c_str()), 0);
        EXPECT_EQ(lcdDrawPicture(t * 80, 100, 40, 30, changing.c_str()), 0);
        if (i % 10 == 0) lcdFlip();
      }
    });
  threads.emplace_back([&] {  // replaces the file whole, as a download does
    for (int i = 0; i < 30; ++i) {
      // The factor runs from 1 to 15, so the product stays within 32 bits; i = 29 gives 15 and the
      // final grey.
      uint32_t grey = 0x10101000u * static_cast<uint32_t>(i % 15 + 1) | 0xFF;  // the last 0xF0F0F0FF
      ASSERT_TRUE(WritePng(changing + ".new", MakePng(4, 4, [&](int, int) { return grey; })));
      // The rename swaps the file in one step, so a drawing thread finds the old picture or the
      // new one, never half a file, and its draw must succeed.
      ASSERT_EQ(std::rename((changing + ".new").c_str(), changing.c_str()), 0);
    }
  });
  threads.emplace_back([] {
    for (int i = 0; i < 20; ++i) pc::screenshot_command("pictures.png");
  });
  for (std::thread& t : threads) t.join();

  // Read after the joins, when all six combinations of picture and width have been drawn; drawing
  // them again must not decode.
  unsigned long decodes = pc::display_picture_stats().decodes;
  for (int n = 0; n < 3; ++n) {
    lcdDrawPicture(0, 0, 40, 30, name(n).c_str());
    lcdDrawPicture(0, 0, 50, 30, name(n).c_str());
  }
  EXPECT_EQ(pc::display_picture_stats().decodes, decodes) << "each picture and size decoded once";
  lcdDrawPicture(0, 100, 40, 30, changing.c_str());
  lcdFlip();
  pc::screenshot_command("last.png");
  // The middle of the picture, moved down by the status bar. In a grey the red channel speaks for
  // all three.
  uint32_t shown = ReadPng(home.path("screens/last.png")).at(20, 100 + 15 + pc::kStatusBarHeight);
  EXPECT_NEAR(int(shown >> 24), 0xF0, 2) << std::hex << shown << ": the last picture written";
}

}  // namespace
