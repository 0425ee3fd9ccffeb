// The response-screen and PIN-pad beep workers run detached: starts, also many in
// quick succession, leave no thread behind once they have run (under TSan a joinable
// thread nobody joins is reported as a leak), each start sets its started flag,
// and every PIN-pad beep is played.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DisplayWorkers.h"
#include "TranObj.h"
#include "pc_internal.h"
#include "screen_keys.h"

namespace {

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// Waits up to 5 s for the process to be back at `count` threads.
bool BackTo(int count) {
  for (int i = 0; i < 1000; ++i) {
    if (ThreadCount() <= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(DisplayWorkers, starts_leave_no_thread_behind) {
  ScreenHome home(100);
  memset(&g_TranObj, 0, sizeof g_TranObj);
  strcpy(g_TranObj.IsoFields.szRespCode, "51");
  const int baseline = ThreadCount();
  pc::clear_tones();
  // PIN-pad beeps in quick succession: each start replaces the handle.
  const int kBeeps = 50;
  for (int i = 0; i < kBeeps; ++i) {
    StartThreadBeepPinpad();
    EXPECT_EQ(ThreadPinPad.bStarted, 1);
  }
  EXPECT_TRUE(BackTo(baseline)) << ThreadCount() << " threads, " << baseline << " before";
  std::vector<pc::Tone> tones = pc::tones();
  ASSERT_EQ(tones.size(), size_t(kBeeps));
  for (const pc::Tone& t : tones) {
    EXPECT_EQ(t.frequency, 2580u);
    EXPECT_EQ(t.ms, 500u);
  }
  // Response screens, one after the other as the screen is one.
  for (int i = 0; i < 5; ++i) {
    StartThreadDisplayResp();
    EXPECT_EQ(ThreadDisplayRespCode.bStarted, 1);
    EXPECT_TRUE(BackTo(baseline)) << ThreadCount() << " threads, " << baseline << " before";
  }
}

}  // namespace
