// The display object shared between threads: a worker drawing its progress
// pictures while the user-interface thread runs an edit field, and the first
// use of the display from several threads at once (run under TSan by ./test).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "QELUIDisplay.h"
#include "StdEntry.h"
#include "png_image.h"
#include "temp_home.h"
#include "typed_entry.h"

namespace {

// Releasing the display first makes the eight threads compete to create it, because DispInit would
// otherwise find the object of an earlier test. Each thread writes only its own slot of seen, so
// the vector needs no lock, and the slots are read after the joins.
TEST(DisplayThreads, first_use_from_many_threads_makes_one_object) {
  DispRelease();
  std::vector<cQELUIDisplay*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] {
      DispInit();
      seen[i] = cQELUIDisplay::GetInstance();
    });
  for (std::thread& t : threads) t.join();
  for (cQELUIDisplay* d : seen) EXPECT_EQ(d, seen[0]);
  EXPECT_EQ(g_pUIDisplay, seen[0]);
}

TEST(DisplayThreads, a_worker_draws_pictures_while_an_edit_field_runs) {
  TempHome home(false);
  home.LinkFonts();
  DispRelease();
  DispInit();
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", 26);
  ASSERT_NE(font, nullptr);
  DispSetFont(font);
  DispSetBgColor(2);
  DispSetFgColor(1);
  std::string picture = home.path("images/wait.png");
  ASSERT_TRUE(WritePng(picture, MakePng(16, 16, [](int x, int) { return x < 8 ? 0x2040A0FFu : 0xFFFFFFFFu; })));

  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread worker([&] {
    IDirectFBFont* small = DispLoadFont("../fonts/yekan.ttf", 18);
    for (int i = 0; !stop; ++i) {
      DispPicture(0, 0, 320, 40, picture.c_str());
      DispSetFgColor(i % 2 ? 2 : 6);
      DispSetFont(small);
      DispText(0, 0, 320, 40, 1, "Sending", 0, 0);
      DispSetFont(font);
      DispBox(0, 170, 320, 40, 0, 11);
      DispFlip();
      ++frames;
    }
  });

  TypedEntry entry(nullptr, INPUT_DIGITS | INPUT_CAPITALS, 12, 4, "XXX,XXX,XXX", "*", 1, nullptr, 2, 0, 10, 60, 300, 50,
                   nullptr);
  std::vector<std::string> script;
  for (int round = 0; round < 3; ++round)
    for (const char* key : {"1", "2", "3", "mode", "2", "2", "pause", "mode", "back", "4"}) script.push_back(key);
  script.push_back("enter");
  bool stalled = false;
  EXPECT_EQ(RunScript(entry, script, &stalled), 0);
  EXPECT_FALSE(stalled);
  stop = true;
  worker.join();
  EXPECT_GT(frames.load(), 0);
  char value[16];
  entry.GetValue(value);
  EXPECT_STREQ(value, "123412341234");
}

}  // namespace
