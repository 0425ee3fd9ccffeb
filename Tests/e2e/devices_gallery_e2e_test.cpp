// Screens of the external devices in the kit driver, driven over the control
// channel: the calculator menu and what each choice stores and shows. The
// screenshots are kept for a person to look at (<build>/Tests/e2e-screens).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "MessageScreens.h"
#include "VisualText.h"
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

}  // namespace
