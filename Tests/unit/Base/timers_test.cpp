// Time-out timers on the platform tick, across the 2^32 wrap, and the suspend keep-alive.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "Timers.h"
#include "pc_internal.h"
#include "sys.h"

namespace {

// Freezes the platform tick at chosen values while a HeldTick lives, so expiry can be checked to
// the millisecond; its destructor releases the tick again. The keep-alive test runs in real time
// instead: it creates the timer, arms it, and watches the counter of suspend-delay calls. The
// helpers ending in _exit run in death-test children, because a refused timer ends the process.
struct HeldTick {
  explicit HeldTick(uint32_t v) { pc::hold_tick(v); }
  ~HeldTick() { pc::release_tick(); }
  void Set(uint32_t v) { pc::hold_tick(v); }
};

TEST(Timers, runs_out_only_after_its_duration_also_across_the_wrap) {
  for (uint32_t start : {1000u, 0xFFFFFFFFu - 500u, 0xFFFFFFFFu}) {
    HeldTick tick(start);
    TimeoutTimer t;
    TimeoutStart(&t, 2000);
    tick.Set(start + 2000);
    EXPECT_EQ(TimeoutExpired(&t), 0) << "start " << start;
    // Expiry needs more than the duration to have passed: 2000 ms is not enough, 2001 is. From
    // 0xFFFFFFFF - 500 these ticks wrap to 1499 and 1500, so elapsed time has to be an unsigned
    // difference.
    tick.Set(start + 2001);
    EXPECT_EQ(TimeoutExpired(&t), 1) << "start " << start;
  }
}

TEST(Timers, cleared_timer_has_run_out_once_the_tick_is_above_zero) {
  TimeoutTimer t;
  TimeoutStart(&t, 5);
  TimeoutClear(&t);
  EXPECT_EQ(t.ulStartTick, 0u);
  EXPECT_EQ(t.ulDurationMs, 0u);
  HeldTick tick(0);
  EXPECT_EQ(TimeoutExpired(&t), 0);
  tick.Set(1);
  EXPECT_EQ(TimeoutExpired(&t), 1);
}

TEST(Timers, period_minutes_saturate_at_the_tick_range) {
  EXPECT_EQ(PeriodMinutesToMs(0), 0u);
  EXPECT_EQ(PeriodMinutesToMs(-5), 0u);
  EXPECT_EQ(PeriodMinutesToMs(30), 1800000u);
  EXPECT_EQ(PeriodMinutesToMs(71582), 71582u * 60000u);
  // 71582 minutes are 4,294,920,000 ms and still fit in 32 bits; 71583 would be 4,294,980,000, so
  // the result sticks at the maximum instead of wrapping to a short period.
  EXPECT_EQ(PeriodMinutesToMs(71583), 0xFFFFFFFFu);
  EXPECT_EQ(PeriodMinutesToMs(INT32_MAX), 0xFFFFFFFFu);
}

TEST(SuspendKeepAlive, postpones_suspend_while_armed_and_never_after_stop) {
  CreateSuspendTimer();
  uint64_t before = pc::suspend_delay_calls();
  StartSuspendTimer(0, 20 * 1000 * 1000);  // every 20 ms
  // Polls for up to about two seconds, so a slow machine does not fail the test.
  for (int i = 0; i < 200 && pc::suspend_delay_calls() < before + 3; ++i) usleep(10 * 1000);
  EXPECT_GE(pc::suspend_delay_calls(), before + 3);
  EXPECT_EQ(pc::suspend_delay_last_value(), 111);
  StopSuspendTimer();
  usleep(50 * 1000);  // a notification already on its way may still land
  uint64_t stopped = pc::suspend_delay_calls();
  usleep(100 * 1000);
  EXPECT_EQ(pc::suspend_delay_calls(), stopped);
}

bool ExitedWithFailure(int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }

void ArmWithoutTimer() {
  StopSuspendTimer();
  StartSuspendTimer(1, 0);
  _exit(0);
}

void CreateWithoutResources() {
  struct rlimit none;
  none.rlim_cur = 0;
  none.rlim_max = 0;
  // On Linux a POSIX timer reserves a queued signal counted against this limit, so zero makes
  // timer_create fail.
  setrlimit(RLIMIT_SIGPENDING, &none);
  for (int i = 0; i < 100000; ++i) CreateSuspendTimer();
  _exit(0);
}

TEST(SuspendKeepAliveDeathTest, a_refused_timer_ends_the_process_with_its_message) {
  // The threadsafe style starts the child by running the test program afresh, so it does not
  // inherit the timer created by the test above.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Arming before the timer exists is refused by the system.
  EXPECT_EXIT(ArmWithoutTimer(), ExitedWithFailure, "fail to timer_settime");
  EXPECT_EXIT(CreateWithoutResources(), ExitedWithFailure, "fail to timer_create");
}

}  // namespace
