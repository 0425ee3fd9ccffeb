// The PC-POS mode loop: it leaves when TRANSACTION.PCPOS turns 0 or on Esc,
// and waits between its passes instead of spinning.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "CashRegisterReceiver.h"
#include "ConfigAccess.h"
#include "DebugLog.h"
#include "config.h"
#include "keypad.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class PcPosModeLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    LogInit("QELPOS", -1);
    ASSERT_EQ(OpenConfigStore(), 0);
    kbFlush();
  }
  TempHome home_;
};

TEST_F(PcPosModeLoop, outside_pc_pos_mode_it_returns_the_mode_at_once) {
  for (const char* mode : {"0", "2"}) {
    PutCfgData("TRANSACTION.PCPOS", mode, 1);
    EXPECT_EQ(RunPcPosLoop(), atoi(mode));
  }
}

TEST_F(PcPosModeLoop, esc_leaves_the_loop_and_the_loop_idles_meanwhile) {
  PutCfgData("TRANSACTION.PCPOS", "1", 1);
  std::thread esc([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    pc::control_dispatch("key esc");
  });
  double cpu0 = CpuSeconds();
  auto t0 = Clock::now();
  RunPcPosLoop();
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  esc.join();
  EXPECT_GE(wall, 1.4);
  EXPECT_LT(wall, 5.0);
  EXPECT_LT(cpu / wall, 0.10) << cpu << " s of CPU in " << wall << " s";
}

TEST_F(PcPosModeLoop, the_mode_turning_0_ends_the_loop) {
  PutCfgData("TRANSACTION.PCPOS", "1", 1);
  std::thread off([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    PutCfgData("TRANSACTION.PCPOS", "0", 1);
  });
  auto t0 = Clock::now();
  RunPcPosLoop();
  off.join();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 3.0);
}

}  // namespace
