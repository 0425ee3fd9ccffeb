// Screens of the external devices in the kit driver, driven over the control
// channel: the calculator menu and what each choice stores and shows, the PIN
// pad picture while a test pad on a pseudo-terminal answers the echo, and the
// barcode scanner picture while a scanner types a bill barcode. The
// screenshots are kept for a person to look at (<build>/Tests/e2e-screens).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "MessageScreens.h"
#include "VisualText.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

void Screenshot(TerminalProcess& t, const std::string& name) {
  ASSERT_EQ(t.Command("screenshot " + name).substr(0, 2), "OK");
  fs::copy_file(t.path("screens/" + name), KeepDir() + "/" + name, fs::copy_options::overwrite_existing);
}

// Whether the terminal's frame shows the text (logical order) within ms.
bool WaitText(TerminalProcess& t, const char* logical, int ms = 10000) {
  std::string visual = ToVisualText(logical);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    for (const FrameText& f : FrameTexts(t.Command("frame")))
      if (f.text == visual) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class DevicesGallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
};

TEST_F(DevicesGallery, the_calculator_menu_switches_the_link_and_refuses_it_in_pc_pos_mode) {
  struct Case {
    const char* deviceType;
    const char* pcpos;
    const char* key;
    const char* shows;  // nullptr: no message
    const char* shot;   // screenshots of the menu and of the message
    const char* result;
  } cases[] = {
      {"-", "0", "1", "ماشین حساب فعال شد", "calculator_menu", "RESULT 0 3 1\n"},
      {"0", "1", "1", "امکان  همزمان پی سی پوز نیست", "calculator_menu_pcpos", "RESULT 0 0 -\n"},
      {"3", "0", "2", nullptr, nullptr, "RESULT 0 0 -\n"},
      {"3", "0", "esc", nullptr, nullptr, "RESULT 0 3 -\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deviceType) + " " + c.pcpos + " " + c.key);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", {"calculator-menu", c.deviceType, c.pcpos});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    ASSERT_TRUE(WaitText(t, "ماشین حساب")) << t.Command("frame");
    ASSERT_TRUE(WaitText(t, "غیر فعال")) << t.Command("frame");
    if (c.shot) Screenshot(t, std::string(c.shot) + ".png");
    PressKeyOn(t, c.key);
    if (c.shows) {
      EXPECT_TRUE(WaitText(t, c.shows)) << t.Command("frame");
      if (c.shot) Screenshot(t, std::string(c.shot) + "_message.png");
    }
    EXPECT_TRUE(t.WaitOutput(c.result)) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

// Whether the terminal's frame shows the picture within ms.
bool WaitPicture(TerminalProcess& t, const std::string& picture, int ms = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    for (const FrameItem& p : ParseFrame(t.Command("frame")).pictures())
      if (p.file == picture) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_F(DevicesGallery, the_pad_picture_shows_while_a_test_pad_answers_the_echo) {
  TerminalProcess t;
  t.SetExecutable("Tests/driver/kit_driver", {"pinpad-echo"});
  t.Start();
  ASSERT_TRUE(t.WaitReady()) << t.Output();
  std::string path = t.Command("serial 0 pty");
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  int pad = open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(pad, 0);
  EXPECT_EQ(t.Command("key enter"), "OK");
  ASSERT_TRUE(WaitPicture(t, "../images/pinpad.png")) << t.Command("frame");
  Screenshot(t, "pinpad.png");
  // The echo command, 300 bytes; the pad acknowledges it. Before it the line
  // may carry the start-up's debug-log records (the driver turns the log off
  // only when its screen starts).
  std::string line;
  size_t at = std::string::npos;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    at = line.find("ECHOKESTU");
    if (at != std::string::npos && line.size() >= at + 300) break;
    pollfd p = {pad, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[512];
    ssize_t n = read(pad, buf, sizeof buf);
    if (n > 0) line.append(buf, size_t(n));
  }
  ASSERT_NE(at, std::string::npos) << line;
  EXPECT_EQ(line.substr(at), std::string("ECHOKESTU") + std::string(291, '\0'));
  EXPECT_TRUE(at == 0 || line.rfind("QELPOS:", 0) == 0) << line.substr(0, at);
  ASSERT_EQ(write(pad, "ECOK*", 5), 5);
  EXPECT_TRUE(t.WaitOutput("RESULT 100 \n")) << t.Output();
  EXPECT_EQ(t.WaitExit(), 0);
  close(pad);
}

TEST_F(DevicesGallery, the_scanner_picture_shows_while_a_bill_barcode_is_typed) {
  TerminalProcess t;
  t.SetExecutable("Tests/driver/kit_driver", {"barcode-scan"});
  t.Start();
  ASSERT_TRUE(t.WaitReady()) << t.Output();
  ASSERT_TRUE(WaitPicture(t, "../images/barcodescanner.png")) << t.Command("frame");
  Screenshot(t, "barcode_scanner.png");
  std::string keys;
  for (char c : std::string("12345678901230000000045678")) keys += std::string(1, c) + " ";
  EXPECT_EQ(t.Command("key " + keys + "enter"), "OK");
  EXPECT_TRUE(t.WaitOutput("RESULT 1 1234567890123 45678\n")) << t.Output();
  EXPECT_EQ(t.WaitExit(), 0);
}

}  // namespace
