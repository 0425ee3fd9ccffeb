// The screens of the older online library in the kit driver, a real process
// driven over its control channel: the PIN pad's error texts, shown for 5 s of
// platform time, and the result lines of the platform download, with screenshots
// kept for a person to read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "VisualText.h"
#include "frame_items.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the kit driver anew for every case, waits until it is ready and polls its frame
// until the expected text shows. A screenshot is then taken in the driver's home and copied to the
// folder that KeepDir creates under the build directory. The case ends with the driver's RESULT
// line and exit code 0. Persian texts are looked for in the form ToVisualText gives, and the first
// test calls InitTextMutex before converting any.
std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

TEST(OlderOnlineGallery, pin_pad_errors_show_their_text_then_return) {
  InitTextMutex();
  struct Case {
    const char* code;
    const char* text;
  } cases[] = {{"2009", "ابتدا به سیستم وارد شوید"}, {"-5", "سایر خطاهای پین پد: -5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", {"pinpad-error", c.code});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    Frame f;
    // The driver draws in its own process, so the frame is polled: 200 tries 20 ms apart give the
    // text at least 4 s to appear.
    for (int i = 0; i < 200; ++i) {
      f = ParseFrame(t.Command("frame"));
      if (f.find_text(ToVisualText(c.text)) != nullptr) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(f.find_text(ToVisualText(c.text)), nullptr) << t.Command("frame");
    std::string shot = std::string("pinpad_error_") + c.code + ".png";
    ASSERT_EQ(t.Command("screenshot " + shot).substr(0, 2), "OK");
    fs::copy_file(t.path("screens/" + shot), KeepDir() + "/" + shot, fs::copy_options::overwrite_existing);
    // Sped up only after the screenshot: the text is held in platform time, so an earlier change
    // could take it away before a poll sees it.
    EXPECT_EQ(t.Command("timescale 50"), "OK");
    EXPECT_TRUE(t.WaitOutput("RESULT 0 ")) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

TEST(OlderOnlineGallery, platform_download_shows_its_result_line) {
  struct Case {
    const char* download;
    const char* update;
    const char* line;
    const char* shot;
    // The trailing space ends the number, so "RESULT 255 " cannot match 2550.
    const char* result;
  } cases[] = {{"0", "0", "3 TASK UPDATE OK", "tms_update_ok.png", "RESULT 0 "},
               {"0", "-1", "DOWNLOAD SUCCESS", "tms_download_success.png", "RESULT 255 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", {"tms-download", "GPRS"});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    // The answers and the task count are set before key 5 goes in; the count of 3 is the one shown
    // in "3 TASK UPDATE OK".
    EXPECT_EQ(t.Command(std::string("tms download ") + c.download), "OK");
    EXPECT_EQ(t.Command(std::string("tms update ") + c.update), "OK");
    EXPECT_EQ(t.Command("tms tasks 3"), "OK");
    EXPECT_EQ(t.Command("key 5"), "OK");
    Frame f;
    for (int i = 0; i < 500; ++i) {
      f = ParseFrame(t.Command("frame"));
      if (f.find_text(c.line) != nullptr) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(f.find_text(c.line), nullptr) << t.Command("frame");
    EXPECT_NE(t.Command("tms calls").find("\"tid\":\"12345678\""), std::string::npos);
    ASSERT_EQ(t.Command(std::string("screenshot ") + c.shot).substr(0, 2), "OK");
    fs::copy_file(t.path(std::string("screens/") + c.shot), KeepDir() + "/" + c.shot,
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(t.Command("key 5"), "OK");
    EXPECT_TRUE(t.WaitOutput(c.result)) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

}  // namespace
