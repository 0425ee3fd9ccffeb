// The success melody runs on detached threads: two approvals in quick succession
// play two melodies while the screen is drawn, and no thread is left to join
// (under TSan a joinable thread nobody joins is reported as a leak).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "BeepWorker.h"
#include "TranObj.h"
#include "TransSuccessScreen.h"
#include "pc_internal.h"
#include "screen_keys.h"

namespace {

TEST(BeepWorker, two_approvals_play_two_melodies_on_detached_threads) {
  ScreenHome home(10);
  std::memset(&g_TranObj, 0, sizeof g_TranObj);
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000010000");
  pc::clear_tones();
  testing::internal::CaptureStdout();
  ShowTransSuccess();
  ShowTransSuccess();
  EXPECT_EQ(ThreadBeep.bStarted, 1);
  for (int i = 0; i < 500 && pc::tones().size() < 8; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("thread ok thread ok "), std::string::npos) << out;
  std::vector<pc::Tone> tones = pc::tones();
  ASSERT_EQ(tones.size(), 8u);
  int high = 0, low = 0;
  for (const pc::Tone& t : tones) {
    EXPECT_EQ(t.ms, 140u);
    high += t.frequency == 4000;
    low += t.frequency == 3000;
  }
  EXPECT_EQ(high, 4);
  EXPECT_EQ(low, 4);
  // Let the threads finish their last tone before the process ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
