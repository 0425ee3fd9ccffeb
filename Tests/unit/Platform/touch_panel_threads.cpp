// The touch panel through the real tslib (touchkit raw module) on the platform's
// pseudo-terminal: a touch arrives as three pen-down samples and a pen-up sample
// at the screen point given, also when it is sent while the panel is being opened.
#include <gtest/gtest.h>

#include <tslib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc_internal.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  int x, y;
  bool down;
  bool operator==(const Sample& o) const { return x == o.x && y == o.y && down == o.down; }
};

std::ostream& operator<<(std::ostream& os, const Sample& s) {
  return os << "(" << s.x << "," << s.y << (s.down ? ",down)" : ",up)");
}

std::vector<Sample> Tap(int x, int y) { return {{x, y, true}, {x, y, true}, {x, y, true}, {x, y, false}}; }

// Opens the panel as the application does.
struct Panel {
  tsdev* ts = nullptr;
  Panel() {
    ts = ts_open(std::getenv("TSLIB_TSDEVICE"), 1);
    if (ts && ts_config(ts) != 0) {
      ts_close(ts);
      ts = nullptr;
    }
  }
  ~Panel() {
    if (ts) ts_close(ts);
  }
  // Samples read within ms, stopping once `want` samples came.
  std::vector<Sample> Read(size_t want, int ms = 3000) {
    std::vector<Sample> got;
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < want && Clock::now() < end) {
      ts_sample s{};
      if (ts_read(ts, &s, 1) == 1)
        got.push_back({s.x, s.y, s.pressure > 0});
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }
};

class TouchPanel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("TSLIB_TSDEVICE");
    unsetenv("TSLIB_CONFFILE");
    home_ = new TempHome(false);
    ASSERT_TRUE(pc::touch_start());
  }
  static void TearDownTestSuite() { delete home_; }
  static TempHome* home_;
};
TempHome* TouchPanel::home_ = nullptr;

TEST_F(TouchPanel, the_environment_names_the_pseudo_terminal_and_a_touchkit_configuration) {
  ASSERT_NE(pc::touch_device(), "");
  EXPECT_EQ(std::string(std::getenv("TSLIB_TSDEVICE")), pc::touch_device());
  EXPECT_EQ(std::string(std::getenv("TSLIB_CONFFILE")), home_->path("app/ts.conf"));
  EXPECT_EQ(ReadFileBytes(home_->path("app/ts.conf")), "module_raw touchkit\n");
  EXPECT_TRUE(pc::touch_start()) << "a second start changes nothing";
}

TEST_F(TouchPanel, a_touch_sent_before_the_first_read_after_opening_still_arrives) {
  Panel panel;
  ASSERT_NE(panel.ts, nullptr);
  ASSERT_EQ(pc::control_dispatch("touch 100 50"), "OK");
  EXPECT_EQ(panel.Read(4), Tap(100, 50));
  EXPECT_EQ(panel.Read(1, 100).size(), 0u) << "nothing more";
}

TEST_F(TouchPanel, touches_arrive_at_the_screen_points_given) {
  Panel panel;
  ASSERT_NE(panel.ts, nullptr);
  panel.Read(1, 50);  // the first read after opening configures the device
  const int points[][2] = {{160, 120}, {0, 0}, {319, 239}, {127, 128}, {13, 10}, {1, 200}};
  for (const auto& p : points) {
    ASSERT_EQ(pc::control_dispatch("touch " + std::to_string(p[0]) + " " + std::to_string(p[1])), "OK");
    EXPECT_EQ(panel.Read(4), Tap(p[0], p[1]));
  }
  // Two taps in a row, then the panel reopened as each touch screen does.
  pc::control_dispatch("touch 10 20");
  pc::control_dispatch("touch 30 40");
  std::vector<Sample> want = Tap(10, 20);
  for (const Sample& s : Tap(30, 40)) want.push_back(s);
  EXPECT_EQ(panel.Read(8), want);
  ts_close(panel.ts);
  panel.ts = nullptr;
  Panel reopened;
  ASSERT_NE(reopened.ts, nullptr);
  pc::control_dispatch("touch 200 150");
  EXPECT_EQ(reopened.Read(4), Tap(200, 150));
}

TEST_F(TouchPanel, a_touch_nobody_read_is_lost_when_the_panel_is_opened_again_later) {
  {
    Panel panel;
    panel.Read(1, 50);
    pc::control_dispatch("touch 50 60");  // nobody reads it
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  Panel next;
  EXPECT_EQ(next.Read(1, 400).size(), 0u);
  pc::control_dispatch("touch 70 80");
  EXPECT_EQ(next.Read(4), Tap(70, 80));
}

TEST_F(TouchPanel, points_off_the_screen_are_refused) {
  for (const char* bad : {"touch 320 0", "touch 0 240", "touch -1 5", "touch 5", "touch a b", "touch 1 2 3"})
    EXPECT_EQ(pc::control_dispatch(bad).rfind("ERR", 0), 0u) << bad;
}

}  // namespace
