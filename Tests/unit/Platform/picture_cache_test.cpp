// Pictures are decoded once: the display keeps each picture at the size it is drawn,
// shows exactly the pixels it showed when it decoded every time, follows a file
// that changes on disk, and holds a bounded number of bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "LoadingScreen.h"
#include "MessageScreens.h"
#include "VisualText.h"
#include "dfb.h"
#include "display_internal.h"
#include "image.h"
#include "lcd.h"
#include "png_image.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;

// Scaling may leave a channel a step off.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

unsigned long Decodes() { return pc::display_picture_stats().decodes; }

// The frame's items (the frame without its sequence number).
std::string Items() {
  std::string frame = pc::frame_command("");
  return frame.substr(frame.find("\"items\":"));
}

// Sets the file's modification time an hour back, so that it is no longer "just
// written" and its stat alone vouches for it.
void MakeOld(const std::string& path) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

PngImage Solid(int w, int h, uint32_t colour) {
  return MakePng(w, h, [colour](int, int) { return colour; });
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::display_picture_cache(true);
    lcdSetBgColor(0xFFFFFFFF);
    lcdCls();
  }
  void TearDown() override { pc::display_picture_cache(true); }

  PngImage Screen(const std::string& name = "shot.png") {
    EXPECT_EQ(pc::screenshot_command(name), "OK " + home_.path("screens/" + name));
    return ReadPng(home_.path("screens/" + name));
  }
  // Pixel of the drawing area (below the status bar) after drawing file there.
  uint32_t Drawn(const std::string& file, int x, int y, int w, int h, int px, int py) {
    EXPECT_EQ(lcdDrawPicture(x, y, w, h, file.c_str()), 0) << file;
    lcdFlip();
    return Screen().at(px, py + pc::kStatusBarHeight);
  }

  TempHome home_{false};
};

TEST_F(PictureCacheTest, message_screen_is_identical_pixel_for_pixel_and_decodes_each_picture_once) {
  InitTextMutex();
  home_.LinkFonts();
  fs::copy(fs::path(BuildDir()) / "Tools/pictures/images", home_.path("images"), fs::copy_options::recursive);
  LoadingScreen();
  auto show = [] {
    testing::internal::CaptureStdout();
    UiShowMessage(MSG_WAITING, nullptr, "لطفا صبر کنید", "در حال ارسال اطلاعات", 0);
    testing::internal::GetCapturedStdout();
  };

  // The display as it was: every picture decoded at every draw.
  pc::display_picture_cache(false);
  show();
  PngImage uncached = Screen("uncached.png");
  std::string uncachedItems = Items();
  show();
  EXPECT_EQ(pc::display_picture_stats().entries, 0u) << "nothing is kept while the cache is off";

  pc::display_picture_cache(true);
  unsigned long before = Decodes();
  show();
  EXPECT_EQ(Decodes(), before + 2) << "background and message picture";
  PngImage first = Screen("first.png");
  std::string firstItems = Items();
  show();
  show();
  EXPECT_EQ(Decodes(), before + 2) << "drawn again from the cache";
  PngImage cached = Screen("cached.png");

  ASSERT_EQ(uncached.width, 320);
  EXPECT_EQ(first.rgba, uncached.rgba);
  EXPECT_EQ(cached.rgba, uncached.rgba);
  // The frame still names the files, as drawn.
  EXPECT_EQ(firstItems, uncachedItems);
  EXPECT_EQ(Items(), uncachedItems);
  EXPECT_NE(uncachedItems.find("\"file\":\"../images/MSG_WAITING.png\",\"x\":0,\"y\":0,\"w\":320,\"h\":216,"
                               "\"loaded\":true"),
            std::string::npos)
      << uncachedItems;
}

TEST_F(PictureCacheTest, a_changed_file_is_drawn_with_its_new_pixels) {
  const std::string file = home_.path("images/changing.png");
  struct Case {
    const char* name;
    std::function<void()> change;  // from a green 4 x 4 picture to a red one
  };
  const Case cases[] = {
      // Within the same tick of the file clock: the stamp may not change, the bytes do.
      {"rewritten in place at once", [&] { ASSERT_TRUE(WritePng(file, Solid(4, 4, kRed))); }},
      // A copy that keeps the old time (cp -p, an unpacked archive): the change time tells.
      {"rewritten with its old time kept",
       [&] {
         struct stat st {};
         ASSERT_EQ(stat(file.c_str(), &st), 0);
         ASSERT_TRUE(WritePng(file, Solid(4, 4, kRed)));
         struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       }},
      {"replaced by a rename",
       [&] {
         ASSERT_TRUE(WritePng(file + ".new", Solid(4, 4, kRed)));
         MakeOld(file + ".new");
         ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
       }},
      {"of another size", [&] { ASSERT_TRUE(WritePng(file, Solid(5, 3, kRed))); }},
  };
  for (const Case& c : cases) {
    for (bool old : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (old ? ", file an hour old" : ", file just written"));
      ASSERT_TRUE(WritePng(file, Solid(4, 4, kGreen)));
      if (old) MakeOld(file);
      unsigned long before = Decodes();
      EXPECT_PRED2(Near, Drawn(file, 10, 10, 40, 20, 20, 15), kGreen);
      EXPECT_PRED2(Near, Drawn(file, 10, 10, 40, 20, 20, 15), kGreen);
      EXPECT_EQ(Decodes(), before + 1);
      c.change();
      EXPECT_PRED2(Near, Drawn(file, 10, 10, 40, 20, 20, 15), kRed);
      EXPECT_PRED2(Near, Drawn(file, 10, 10, 40, 20, 20, 15), kRed);
      EXPECT_EQ(Decodes(), before + 2);
    }
  }

  // A file that is gone is not drawn from the cache; once back it is drawn again.
  ASSERT_TRUE(WritePng(file, Solid(4, 4, kBlue)));
  EXPECT_PRED2(Near, Drawn(file, 10, 10, 40, 20, 20, 15), kBlue);
  ASSERT_EQ(std::remove(file.c_str()), 0);
  EXPECT_EQ(lcdDrawPicture(10, 10, 40, 20, file.c_str()), -1);
  lcdFlip();
  EXPECT_NE(Items().find("\"loaded\":false"), std::string::npos) << Items();
  ASSERT_TRUE(WritePng(file, Solid(4, 4, kGreen)));
  EXPECT_PRED2(Near, Drawn(file, 10, 10, 40, 20, 20, 15), kGreen);
  // Nor is one that no longer decodes.
  WriteFileBytes(file, "not a picture");
  EXPECT_EQ(lcdDrawPicture(10, 10, 40, 20, file.c_str()), -1);
}

TEST_F(PictureCacheTest, each_size_is_kept_apart) {
  // 8 x 8 in four 4 x 4 blocks: red, green / blue, transparent.
  std::string file = home_.path("images/quad.png");
  ASSERT_TRUE(WritePng(
      file, MakePng(8, 8, [](int x, int y) { return y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : 0u); })));
  unsigned long before = Decodes();
  for (int round = 0; round < 2; ++round) {
    lcdCls();
    ASSERT_EQ(lcdDrawPicture(0, 0, 80, 40, file.c_str()), 0);
    ASSERT_EQ(lcdDrawPicture(100, 100, 40, 20, file.c_str()), 0);
    lcdFlip();
    PngImage screen = Screen();
    auto at = [&](int x, int y) { return screen.at(x, y + pc::kStatusBarHeight); };
    EXPECT_PRED2(Near, at(60, 10), kGreen);
    EXPECT_PRED2(Near, at(10, 30), kBlue);
    EXPECT_EQ(at(70, 30), 0xFFFFFFFFu) << "the transparent quarter shows the white below";
    EXPECT_PRED2(Near, at(130, 105), kGreen);
    EXPECT_PRED2(Near, at(105, 115), kBlue);
    EXPECT_EQ(at(85, 10), 0xFFFFFFFFu) << "the larger copy ends at its rectangle";
    EXPECT_EQ(at(145, 105), 0xFFFFFFFFu) << "the smaller copy ends at its rectangle";
  }
  EXPECT_EQ(Decodes(), before + 2) << "one decode per size";
}

TEST_F(PictureCacheTest, memory_is_bounded_and_the_least_recently_drawn_go_first) {
  // 40 whole-area pictures are about 11 MB, beyond what the cache holds; picture 0
  // is drawn between every other and stays.
  auto name = [&](int n) { return home_.path("images/p" + std::to_string(n) + ".png"); };
  for (int n = 0; n < 40; ++n) {
    ASSERT_TRUE(WritePng(name(n), Solid(2, 2, 0x000100FFu * static_cast<uint32_t>(n + 1))));
    MakeOld(name(n));
  }
  unsigned long before = Decodes();
  for (int n = 0; n < 40; ++n) {
    ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(n).c_str()), 0);
    ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(0).c_str()), 0);
    EXPECT_LE(pc::display_picture_stats().bytes, pc::PictureCache::kDefaultBudget) << n;
  }
  EXPECT_EQ(Decodes(), before + 40);
  pc::PictureCache::Stats stats = pc::display_picture_stats();
  EXPECT_GE(stats.entries, 20u) << "it holds a few dozen whole-screen pictures";
  EXPECT_LT(stats.entries, 40u);

  ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(0).c_str()), 0);
  ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(39).c_str()), 0);
  EXPECT_EQ(Decodes(), before + 40) << "the most recently drawn are kept";
  ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(1).c_str()), 0);
  EXPECT_EQ(Decodes(), before + 41) << "the least recently drawn was dropped";

  // Off, it keeps nothing and decodes at every draw.
  pc::display_picture_cache(false);
  EXPECT_EQ(pc::display_picture_stats().bytes, 0u);
  ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(0).c_str()), 0);
  ASSERT_EQ(lcdDrawPicture(0, 0, 320, 216, name(0).c_str()), 0);
  EXPECT_EQ(Decodes(), before + 43);
}

// The cache on its own, with the slack of file times set: at 0 the stat alone
// decides, at a day every kept picture is "racy" and its bytes decide.
TEST(PictureCacheStamp, stamp_and_bytes_each_tell_a_changed_file) {
  TempHome home(false);
  IDirectFB* dfb = dfb_get_directfb();
  ASSERT_NE(dfb, nullptr);
  const std::string file = home.path("images/x.png");
  for (int64_t slack : {int64_t{0}, int64_t{86400} * 1'000'000'000}) {
    SCOPED_TRACE("slack " + std::to_string(slack) + " ns");
    pc::PictureCache cache(pc::PictureCache::kDefaultBudget, slack);
    auto centre = [&] {                                                   // 0xAARRGGBB
      std::shared_ptr<const pc::Picture> p = cache.get(dfb, file, 4, 4);  // unscaled: exact pixels
      return p == nullptr ? 0u : pc::capture_surface(dfb, p->surface, 2, 2, 1, 1, 0).argb.at(0);
    };
    ASSERT_TRUE(WritePng(file, Solid(4, 4, 0x112233FF)));
    MakeOld(file);
    EXPECT_EQ(centre(), 0xFF112233u);
    EXPECT_EQ(centre(), 0xFF112233u);
    EXPECT_EQ(cache.stats().decodes, 1u);
    // Rewritten with its modification time kept (cp -p): size, inode and that time
    // stay, the change time moves (a tick later, on any clock).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    ASSERT_TRUE(WritePng(file, Solid(4, 4, 0x332211FF)));  // as long as the first
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    ASSERT_EQ(now.st_size, st.st_size) << "the same size, or the size alone would tell";
    EXPECT_EQ(centre(), 0xFF332211u);
    EXPECT_EQ(centre(), 0xFF332211u);
    EXPECT_EQ(cache.stats().decodes, 2u);
    EXPECT_EQ(cache.stats().entries, 1u);
  }
}

}  // namespace
