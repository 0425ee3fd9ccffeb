// Message screens in the kit driver, a real process driven over its control
// channel: the kind's picture and beep, its two lines, a key ending the wait, and
// screenshots of kinds 3, 11 and 25 kept for a person to read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "frame_items.h"
#include "png_image.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

// Screenshots a person looks at: <build>/Tests/e2e-screens/.
std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

// Waits until the published frame shows picture; returns that frame.
Frame WaitPicture(TerminalProcess& t, const std::string& picture, int timeoutMs = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Frame f;
  while (std::chrono::steady_clock::now() < end) {
    f = ParseFrame(t.Command("frame"));
    for (const FrameItem& p : f.pictures())
      if (p.file == picture) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "picture " << picture << " not shown";
  return f;
}

TEST(MessagesE2e, kinds_show_their_picture_lines_and_beep_and_a_key_ends_the_wait) {
  struct Case {
    int kind;
    const char* picture;
    const char* tones;
  } cases[] = {
      {3, "../images/icon_error.png", "[{\"freq\":2700,\"ms\":600}]"},
      {11, "../images/Msg_Trans_ok.png",
       "[{\"freq\":4000,\"ms\":140},{\"freq\":3000,\"ms\":140},{\"freq\":4000,\"ms\":140},{\"freq\":3000,\"ms\":140}]"},
      {25, "../images/Error_Password.png", "[{\"freq\":2700,\"ms\":600}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver",
                    {"message", std::to_string(c.kind), "60000", "-", "مبلغ 1,250,000 ریال", "لطفا دوباره تلاش کنید"});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    Frame f = WaitPicture(t, c.picture);
    ASSERT_TRUE(t.WaitOutput("DB2 , MsgType:" + std::to_string(c.kind) + " \n")) << t.Output();
    EXPECT_EQ(f.text_strings().size(), 2u);
    for (const FrameItem& p : f.pictures()) EXPECT_TRUE(p.loaded) << p.file;
    // The beep pattern follows the flip.
    for (int i = 0; i < 100 && t.Command("tones").find(c.tones) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(t.Command("tones").find(c.tones), std::string::npos) << t.Command("tones");
    std::string shot = "message_" + std::to_string(c.kind) + ".png";
    ASSERT_EQ(t.Command("screenshot " + shot).substr(0, 2), "OK");
    fs::copy_file(t.path("screens/" + shot), KeepDir() + "/" + shot, fs::copy_options::overwrite_existing);
    // White second line on the dark lower part of the picture: light and dark pixels there.
    PngImage png = ReadPng(t.path("screens/" + shot));
    const FrameItem* line2 = &f.texts().back();
    int light = 0, dark = 0;
    for (int y = line2->y; y < line2->y + line2->h; ++y)
      for (int x = line2->x; x < line2->x + line2->w; ++x) {
        uint32_t px = png.at(x, y + 24);
        int sum = int(px >> 24 & 0xFF) + int(px >> 16 & 0xFF) + int(px >> 8 & 0xFF);
        if (sum > 600) ++light;
        if (sum < 300) ++dark;
      }
    EXPECT_GT(light, 20) << "glyphs of the white line";
    EXPECT_GT(dark, 20) << "dark picture behind it";
    // Keys pressed before the pattern ended are flushed; this one comes after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(t.Command("key 5"), "OK");
    EXPECT_TRUE(t.WaitOutput("RESULT 53 ")) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

TEST(MessagesE2e, short_waits_last_half_a_second_and_four_line_waits_a_second) {
  struct Case {
    std::vector<std::string> args;
    const char* result;
  } cases[] = {
      {{"message", "4", "200"}, "RESULT 255 "},
      {{"message-lines", "3", "0", "200", "one", "-", "three"}, "RESULT 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", c.args);
    auto start = std::chrono::steady_clock::now();
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    EXPECT_TRUE(t.WaitOutput(c.result)) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.args[0] == "message" ? 500 : 1000));
  }
}

}  // namespace
