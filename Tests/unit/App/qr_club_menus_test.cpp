// The QR kind chooser and the club list in process, with real keys and real
// touches through tslib: what each key and touch area chooses (the overlap of
// the upper and lower areas goes to the upper one), the 10 s window that other
// keys restart, and the framebuffer object (a fake one kept in a file) closed on
// every return.
#include <gtest/gtest.h>

#include <linux/fb.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "QrClubMenus.h"
#include "Touch.h"
#include "VisualText.h"
#include "menu_steps.h"
#include "sys.h"
#include "temp_home.h"

namespace {

const std::string kQrPicture = "../images/qrmenu.png";

// A 320 x 240 32-bit framebuffer in a file, so the touch screen's framebuffer
// object really opens while the chooser runs.
int FakeFbIoctl(int, unsigned long request, void* arg) {
  if (request == FBIOGET_FSCREENINFO) {
    auto* fix = static_cast<fb_fix_screeninfo*>(arg);
    std::memset(fix, 0, sizeof *fix);
    fix->smem_len = 320 * 240 * 4;
    fix->line_length = 320 * 4;
    return 0;
  }
  if (request == FBIOGET_VSCREENINFO) {
    auto* var = static_cast<fb_var_screeninfo*>(arg);
    std::memset(var, 0, sizeof *var);
    var->xres = var->xres_virtual = 320;
    var->yres = var->yres_virtual = 240;
    var->bits_per_pixel = 32;
    return 0;
  }
  return -1;
}

class FakeFramebuffer {
 public:
  explicit FakeFramebuffer(const TempHome& home) : path_(home.path("fb0")) {
    std::ofstream(path_, std::ios::binary) << std::string(320 * 240 * 4, '\0');
    setenv("TSLIB_FBDEVICE", path_.c_str(), 1);
    g_FbIoctl = FakeFbIoctl;
  }
  ~FakeFramebuffer() {
    FbClose();
    unsetenv("TSLIB_FBDEVICE");
    g_FbIoctl = saved_;
  }

 private:
  std::string path_;
  FbIoctlFn saved_ = g_FbIoctl;
};

TEST(QrMenu, keys_and_touch_areas_choose_the_kind_and_the_framebuffer_is_closed_on_every_return) {
  ScreenHome home(4);
  FakeFramebuffer fb(home.home());
  struct Case {
    const char* name;
    std::vector<MenuStep> steps;
    int result;
  } cases[] = {
      {"enter", {{"key enter", ""}}, 1},
      {"1", {{"key 1", ""}}, 1},
      {"2", {{"key 2", ""}}, 2},
      {"3", {{"key 3", ""}}, 3},
      {"esc", {{"key esc", ""}}, 0},
      {"other keys are ignored", {{"key 4", ""}, {"key 9", ""}, {"key 0", ""}, {"key 2", ""}}, 2},
      {"upper area", {{"touch 130 50", ""}}, 1},
      // y 110 lies in the upper area and in both lower ones: the upper is tested first.
      {"overlap, left", {{"touch 100 110", ""}}, 1},
      {"overlap, middle", {{"touch 200 110", ""}}, 1},
      // Right of the upper area's x 260, still inside the lower right one.
      {"overlap, right of the upper area", {{"touch 280 110", ""}}, 2},
      {"lower right", {{"touch 230 180", ""}}, 2},
      {"lower left", {{"touch 75 180", ""}}, 3},
      {"the gap between the lower areas, then 3", {{"touch 155 180", ""}, {"key 3", ""}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunMenu(QrMenu, kQrPicture, c.steps), c.result);
    EXPECT_EQ(gFbDevice.fd, -1);
  }
}

TEST(QrMenu, the_framebuffer_is_open_while_it_waits) {
  ScreenHome home(4);
  FakeFramebuffer fb(home.home());
  int result = 99;
  ScreenThread t([&] { result = QrMenu(); });
  t.WaitShown();
  ASSERT_TRUE(WaitShowing(kQrPicture));
  EXPECT_NE(gFbDevice.fd, -1);
  PressKey("3");
  t.Join();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(gFbDevice.fd, -1);
}

TEST(QrMenu, ten_seconds_without_a_listed_key_give_minus_2_and_other_keys_restart_the_window) {
  ScreenHome home(25);
  FakeFramebuffer fb(home.home());
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "a key at 6 s" : "no key");
    int result = 1000;
    uint32_t start = sysGetTimerCount();
    ScreenThread t([&] { result = QrMenu(); });
    t.WaitShown();
    if (restart) {
      while (sysGetTimerCount() - start < 6000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pc::control_dispatch("key 5");
    }
    t.Join();
    uint32_t took = sysGetTimerCount() - start;
    EXPECT_EQ(result, -2);
    EXPECT_GT(took, restart ? 16000u : 10000u);
    EXPECT_LT(took, restart ? 20000u : 14000u);
    EXPECT_EQ(gFbDevice.fd, -1);
  }
}

TEST(KuzmirMenu, the_club_list_starts_on_purchase_and_hands_back_1_2_or_0) {
  ScreenHome home(4);
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int result;
  } cases[] = {
      {"enter takes the first item", {"enter"}, 1}, {"1", {"1"}, 1},     {"2", {"2"}, 2},
      {"down, enter", {"down", "enter"}, 2},        {"esc", {"esc"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int result = 99;
    std::vector<FrameText> texts;
    {
      ScreenThread t([&] { result = KuzmirMenu(); });
      t.WaitShown();
      texts = FrameTexts(FrameJson());
      for (const std::string& k : c.keys) PressKey(k);
      t.Join();
    }
    EXPECT_EQ(result, c.result);
    std::vector<std::string> shown;
    for (const FrameText& x : texts) shown.push_back(x.text);
    for (const char* want : {"کوزمیر", "خرید", "موجودی"})
      EXPECT_NE(std::find(shown.begin(), shown.end(), ToVisualText(want)), shown.end()) << want;
  }
}

TEST(KuzmirMenu, twenty_seconds_without_a_key_leave_the_list_with_0) {
  ScreenHome home(25);
  int result = 99;
  ScreenThread t([&] { result = KuzmirMenu(); });
  t.WaitShown();
  t.Join();
  EXPECT_EQ(result, 0);
}

}  // namespace
