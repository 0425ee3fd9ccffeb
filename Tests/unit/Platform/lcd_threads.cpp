// Worker threads draw while the user-interface thread draws and flips and the
// control channel reads frames and screenshots: every display call is serialised,
// and the font cache hands all threads the same font.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dfb.h"
#include "display_internal.h"
#include "lcd.h"
#include "png_image.h"
#include "temp_home.h"

namespace {

// Four threads set the font, draw, switch icons and flip against one another while a fifth reads
// frames and takes screenshots. After the join a last flip publishes the back buffer, and the
// items in its draw list are counted. 4 threads of 60 rounds must give 240 rectangles and 240
// texts, so a lost or doubled call shows as a wrong number.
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

  std::vector<IDirectFBFont*> fonts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &fonts] {
      // Each thread writes its own element and the vector keeps its size, so this needs no lock.
      fonts[t] = dfb_create_font(kFont, 19, 0);
      lcdSetFont(kFont, "GBK", 0, 19, 0);
      for (int i = 0; i < kRounds; ++i) {
        // The fill has opacity 0 because an opaque one would drop the items it covers from the
        // list and lower the counts.
        lcdDrawRect(t * 80, i % 200, 10, 10, 0x000000FF, 0x00000000);
        lcdDisplay(t * 80, i % 200, 0x100, "t%d", t);
        lcdSetIcon(t + 1, i % 2);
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
  // The threads last flip in round 50, so items drawn after that may not be published yet.
  lcdFlip();
  std::string frame = pc::frame_command("");
  EXPECT_EQ(Count(frame, "\"kind\":\"rect\""), size_t(kThreads * kRounds));
  EXPECT_EQ(Count(frame, "\"kind\":\"text\""), size_t(kThreads * kRounds));
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(Count(frame, "\"text\":\"t" + std::to_string(t) + "\""), size_t(kRounds)) << t;
  EXPECT_EQ(ReadPng(home.path("screens/threads.png")).width, 320);
}

}  // namespace
