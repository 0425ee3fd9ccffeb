// Touch layer: press stability and hit tests on the touch state, presses read
// through the real tslib from the platform's panel, and the framebuffer helper on
// a file standing in for the framebuffer device (only its ioctl is faked).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "Touch.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

// The platform's panel is made once per process; its ts.conf lives in a home that
// outlasts every test.
class PanelEnvironment : public ::testing::Environment {
 public:
  // The home must exist before touch_start, and TearDown goes the other way: the panel is closed
  // before its home is deleted.
  void SetUp() override {
    home_ = new TempHome(false);
    ASSERT_TRUE(pc::touch_start());
  }
  void TearDown() override {
    TouchClose();
    delete home_;
  }
  TempHome* home_ = nullptr;
};
// The constant exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
const auto* const kPanelEnvironment = ::testing::AddGlobalTestEnvironment(new PanelEnvironment);

struct Point {
  int x, y;
};

// Puts a press straight into gTouchState without the panel: a, b, c are the current samples and h1
// to h3 the history they are compared with. TouchReset comes first, since it would wipe values
// written before it.
void SetPress(Point a, Point b, Point c, Point h1, Point h2, Point h3) {
  TouchReset();
  const Point press[3] = {a, b, c}, history[3] = {h1, h2, h3};
  for (int i = 0; i < 3; ++i) {
    gTouchState.x[i] = press[i].x;
    gTouchState.y[i] = press[i].y;
    gTouchState.lastX[i] = history[i].x;
    gTouchState.lastY[i] = history[i].y;
  }
  gTouchState.nSamples = 3;
}

void SetSteadyPress(int x, int y) { SetPress({x, y}, {x, y}, {x, y}, {x, y}, {x, y}, {x, y}); }

// Samples are compared with their own average. With x of 96, 96 and 114 the average is 102 and the
// third is 12 away: unstable. With 95, 95 and 110 it is 100 and the distance of exactly 10 still
// passes. The history must meet the same limit in itself and also lie close to the press, so a
// steady history at 111 fails against a press at 100.
TEST(TouchState, press_is_stable_only_when_samples_and_history_agree_within_ten_pixels) {
  // In p the first three points are the samples and the last three the history, in the order
  // SetPress takes them.
  struct Case {
    const char* name;
    Point p[6];
    int stable;
  } cases[] = {
      {"spread samples around (100,100)", {{100, 100}, {104, 98}, {96, 102}, {101, 99}, {103, 101}, {99, 100}}, 1},
      {"third sample 12 from the average", {{96, 100}, {96, 100}, {114, 100}, {102, 100}, {102, 100}, {102, 100}}, 0},
      {"third sample 10 from the average", {{95, 100}, {95, 100}, {110, 100}, {100, 100}, {100, 100}, {100, 100}}, 1},
      {"y spread of 12", {{100, 96}, {100, 96}, {100, 114}, {100, 102}, {100, 102}, {100, 102}}, 0},
      {"history 11 away from the press", {{100, 100}, {100, 100}, {100, 100}, {111, 100}, {111, 100}, {111, 100}}, 0},
      {"history spread of 12", {{100, 100}, {100, 100}, {100, 100}, {96, 100}, {96, 100}, {114, 100}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPress(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
    EXPECT_EQ(TouchSamplesStable(), c.stable);
    // An unstable press reaches no button, however large.
    EXPECT_EQ(TouchHitTest(0, 0, 320, 240), c.stable);
  }
  // The averaged point of the first case is (100, 100).
  SetPress({100, 100}, {104, 98}, {96, 102}, {101, 99}, {103, 101}, {99, 100});
  // The rectangle spans 99 to 101, so 100 lies strictly inside. In the next two checks 100 falls
  // on the left edge and then on the right and bottom edges, and both miss.
  EXPECT_EQ(TouchHitTest(99, 99, 2, 2), 1);
  EXPECT_EQ(TouchHitTest(100, 99, 2, 2), 0);
  EXPECT_EQ(TouchHitTest(98, 98, 2, 2), 0);
}

TEST(TouchState, hit_test_excludes_every_edge_of_the_rectangle) {
  struct Case {
    int x, y, hit;
  } cases[] = {
      {149, 150, 1}, {150, 150, 0}, {1, 150, 1},   {0, 150, 0},
      {100, 108, 0}, {100, 109, 1}, {100, 228, 1}, {100, 229, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    SetSteadyPress(c.x, c.y);
    EXPECT_EQ(TouchHitTest(0, 108, 150, 121), c.hit);
  }
}

// Opens the descriptors of this process.
int OpenFds() {
  // Counts the entries of /proc/self/fd without the two dot entries. Callers compare two results,
  // so descriptors held elsewhere in the process cancel out.
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n - 1;  // the directory's own descriptor
}

// Each mapped region of the file is one line in /proc/self/maps, so 1 means a single live mapping
// and 0 that it was unmapped.
int MappingsOf(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int n = 0;
  while (std::getline(maps, line))
    if (line.find(path) != std::string::npos) ++n;
  return n;
}

// A 320 x 240 32-bit framebuffer kept in a file; the screen information comes
// from the fake ioctl.
class FakeFramebuffer : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 240, kBytes = 4;
  // Static because FakeIoctl is a plain function without access to the fixture object. Tests
  // change these two values to report a bad geometry, and SetUp restores them.
  static inline uint32_t line_length = kWidth * kBytes;
  static inline uint32_t smem_len = kWidth * kHeight * kBytes;

  static int FakeIoctl(int, unsigned long request, void* arg) {
    if (request == FBIOGET_FSCREENINFO) {
      auto* fix = static_cast<fb_fix_screeninfo*>(arg);
      // Zeroed first, so that fields not set below read as 0 instead of leftovers from the
      // caller's stack.
      std::memset(fix, 0, sizeof *fix);
      fix->smem_len = smem_len;
      fix->line_length = line_length;
      return 0;
    }
    if (request == FBIOGET_VSCREENINFO) {
      auto* var = static_cast<fb_var_screeninfo*>(arg);
      std::memset(var, 0, sizeof *var);
      var->xres = var->xres_virtual = kWidth;
      var->yres = var->yres_virtual = kHeight;
      var->bits_per_pixel = 32;
      return 0;
    }
    return -1;
  }

  void SetUp() override {
    path_ = home_.path("fb0");
    // The file gets its full 320 * 240 * 4 = 307200 bytes before it is mapped; touching a mapped
    // page beyond the end of a file raises SIGBUS.
    std::ofstream(path_, std::ios::binary) << std::string(kWidth * kHeight * kBytes, '\0');
    // The device path and the ioctl hook have to be in place before a test calls FbOpen.
    setenv("TSLIB_FBDEVICE", path_.c_str(), 1);
    g_FbIoctl = FakeIoctl;
    line_length = kWidth * kBytes;
    smem_len = kWidth * kHeight * kBytes;
  }
  void TearDown() override {
    FbClose();
    unsetenv("TSLIB_FBDEVICE");
    g_FbIoctl = saved_ioctl_;
  }
  // Reads the file and not the mapping, so it also works after FbClose. Pixel (5, 100) starts at
  // byte (100 * 320 + 5) * 4 = 128020.
  uint32_t PixelInFile(int x, int y) {
    std::string bytes = ReadFileBytes(path_);
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + (size_t(y) * kWidth + x) * kBytes, 4);
    return v;
  }

  TempHome home_{false};
  std::string path_;
  // Initialised when the fixture is constructed, before SetUp replaces the hook, so TearDown can
  // put the real one back.
  FbIoctlFn saved_ioctl_ = g_FbIoctl;
};

TEST_F(FakeFramebuffer, nested_opens_and_extra_closes_leave_no_descriptor_or_mapping) {
  int before = OpenFds();
  // Three opens share one descriptor and one mapping. The fourth close below is one more than the
  // opens and must change nothing.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(FbOpen(), 0);
  EXPECT_EQ(OpenFds(), before + 1);
  EXPECT_EQ(MappingsOf(path_), 1);
  for (int i = 0; i < 4; ++i) FbClose();
  EXPECT_EQ(gFbDevice.fd, -1);
  EXPECT_EQ(OpenFds(), before);
  EXPECT_EQ(MappingsOf(path_), 0);
  EXPECT_NE(fcntl(0, F_GETFD), -1) << "standard input must stay open";
}

TEST_F(FakeFramebuffer, geometry_larger_than_the_memory_is_refused_and_closed) {
  int before = OpenFds();
  // 1280 * 239 = 305920 bytes are reported where the visible screen needs 307200.
  smem_len = kWidth * kBytes * (kHeight - 1);  // one row short
  EXPECT_EQ(FbOpen(), -1);
  line_length = kWidth * kBytes - 4;  // rows narrower than the visible width
  // The memory size is right again, so the second refusal can only come from the row length of
  // 1276 bytes against the 1280 needed.
  smem_len = kWidth * kHeight * kBytes;
  EXPECT_EQ(FbOpen(), -1);
  EXPECT_EQ(gFbDevice.fd, -1);
  EXPECT_EQ(OpenFds(), before);
}

TEST_F(FakeFramebuffer, fill_covers_the_rows_below_the_status_bar_and_pixels_clip_and_xor) {
  ASSERT_EQ(FbOpen(), 0);
  TouchFbClear();
  FbPutPixel(5, 100, 0x00FF00FFu, 1);    // XOR into white
  FbPutPixel(6, 10, 0x12345678u, 0);     // in the status bar: ignored
  FbPutPixel(320, 100, 0x12345678u, 0);  // right of the screen: ignored
  FbDrawWideLine(10, 50, 20, 50, 0x11223344u);
  FbClose();
  EXPECT_EQ(PixelInFile(0, 23), 0u);
  EXPECT_EQ(PixelInFile(0, 24), 0xFFFFFFFFu);
  EXPECT_EQ(PixelInFile(319, 239), 0xFFFFFFFFu);
  EXPECT_EQ(PixelInFile(5, 100), 0xFF00FF00u);
  EXPECT_EQ(PixelInFile(6, 10), 0u);
  for (int y : {49, 50, 51}) EXPECT_EQ(PixelInFile(15, y), 0x11223344u) << y;
  EXPECT_EQ(PixelInFile(15, 52), 0xFFFFFFFFu);
}

TEST_F(FakeFramebuffer, nested_touch_screens_keep_one_panel_handle_and_one_framebuffer) {
  int before = OpenFds();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(TouchOpenScreen(), 0);
  // The framebuffer counts its opens, with one extra close here, whereas a single TouchClose is
  // enough for the panel after three opens.
  for (int i = 0; i < 4; ++i) TouchFbClose();
  TouchClose();
  EXPECT_EQ(OpenFds(), before);
  EXPECT_EQ(MappingsOf(path_), 0);
}

// Reads the panel until a release came (at most 3 s).
int ReadRelease() {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    // A non-zero result means the release was read. Otherwise the loop polls again after 5 ms, and
    // after 3 s the function returns 0, so a lost event fails the test instead of hanging it.
    if (TouchRead()) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

class TouchPanel : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TSLIB_FBDEVICE", home_.path("no-framebuffer").c_str(), 1); }
  void TearDown() override {
    TouchFbClose();
    TouchClose();
    unsetenv("TSLIB_FBDEVICE");
  }
  TempHome home_{false};
};

TEST_F(TouchPanel, screen_opens_without_a_framebuffer_and_taps_reach_the_buttons) {
  ASSERT_EQ(TouchOpenScreen(), 0) << "the PC has no framebuffer device";
  EXPECT_EQ(gFbDevice.fd, -1);
  struct Case {
    int x, y, hit;
  } cases[] = {{149, 150, 1}, {150, 150, 0}, {75, 168, 1}, {200, 150, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Each tap starts from an empty state; samples or history of the previous position would
    // otherwise count towards the stability of this one.
    TouchReset();
    ASSERT_EQ(pc::control_dispatch("touch " + std::to_string(c.x) + " " + std::to_string(c.y)), "OK");
    ASSERT_EQ(ReadRelease(), 1);
    EXPECT_EQ(gTouchState.nSamples, 3);
    EXPECT_EQ(TouchHitTest(0, 108, 150, 121), c.hit);
  }
}

TEST_F(TouchPanel, positions_on_an_axis_stay_out_of_the_history_and_a_closed_panel_reads_nothing) {
  ASSERT_EQ(TouchOpenScreen(), 0);
  ASSERT_EQ(pc::control_dispatch("touch 0 150"), "OK");
  ASSERT_EQ(ReadRelease(), 1);
  // A coordinate of 0 keeps the position out of the history, which stays at (0, 0), while the
  // samples themselves are stored with y 150.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gTouchState.lastX[i], 0);
    EXPECT_EQ(gTouchState.lastY[i], 0);
    EXPECT_EQ(gTouchState.y[i], 150);
  }
  // This rectangle spans x -10 to 140 and y 108 to 229 and so contains (0, 150). The miss
  // therefore comes from the stability check: the history lies 150 pixels away in y.
  EXPECT_EQ(TouchHitTest(-10, 108, 150, 121), 0) << "no history: not stable";
  TouchClose();
  EXPECT_EQ(gTSdevice, nullptr);
  EXPECT_EQ(TouchRead(), 0);
}

}  // namespace
