// The platform tick and the time scale: the tick wraps at 2^32, runs time-scale
// times faster than real time without jumping when the scale changes, and every
// platform wait is shortened by the same factor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc_internal.h"
#include "sys.h"

namespace {

using Clock = std::chrono::steady_clock;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// duration_cast drops the fraction, so 99.9 ms reads as 99; lower bounds on the result leave a
// little room for that.
long MsSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST(PlatformTimeDeathTest, the_scale_starts_from_the_environment) {
  // The threadsafe style runs the test binary afresh for the child, so it doesn't inherit a scale
  // the parent already holds, and setenv comes before the scale is asked for.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("QEL_TIME_SCALE", "25", 1);
        _exit(pc::time_scale() == 25 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // A value that is not a number leaves the scale at 1.
  EXPECT_EXIT(
      {
        setenv("QEL_TIME_SCALE", "fast", 1);
        _exit(pc::time_scale() == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(PlatformTick, wraps_at_2_to_the_32_and_keeps_counting) {
  pc::set_tick_offset(0);
  uint32_t now = sysGetTimerCount();
  // The sum is modulo 2^32: whatever now is, the tick then reads about 0xFFFFFFD7, 41 counts short
  // of zero.
  pc::set_tick_offset(0xFFFFFFFFu - 40u - now);  // about 40 ms before the wrap
  uint32_t before = sysGetTimerCount();
  EXPECT_GE(before, 0xFFFFFFFFu - 45u);
  SleepMs(100);
  uint32_t after = sysGetTimerCount();
  EXPECT_LT(after, 1000u) << "the tick went round";
  // Unsigned subtraction gives the right span across the wrap: from 0xFFFFFFD7 to 60 is 41 + 60 =
  // 101.
  uint32_t elapsed = after - before;
  EXPECT_GE(elapsed, 95u);
  EXPECT_LT(elapsed, 1000u);
  pc::set_tick_offset(0);
}

TEST(PlatformTick, a_held_tick_stands_still_until_released) {
  pc::hold_tick(5);
  EXPECT_EQ(sysGetTimerCount(), 5u);
  SleepMs(20);
  EXPECT_EQ(sysGetTimerCount(), 5u);
  pc::release_tick();
  EXPECT_NE(sysGetTimerCount(), 5u);
}

TEST(PlatformTick, runs_scale_times_faster_and_does_not_jump_when_the_scale_changes) {
  pc::set_time_scale(1);
  uint32_t a = sysGetTimerCount();
  SleepMs(100);
  uint32_t b = sysGetTimerCount();
  EXPECT_GE(b - a, 95u);
  EXPECT_LT(b - a, 600u);

  pc::set_time_scale(50);
  uint32_t c = sysGetTimerCount();
  // Rescaling all the time gone by would add at least 49 x 100 = 4900 ticks for the sleep above
  // alone, far past this limit.
  EXPECT_LT(c - b, 300u) << "continuous across the change";
  SleepMs(100);
  uint32_t d = sysGetTimerCount();
  // 100 ms at scale 50 is 5000 ticks; the bound allows 2 ms of real time less.
  EXPECT_GE(d - c, 4900u);
  EXPECT_LT(d - c, 30000u);
  pc::set_time_scale(1);
}

TEST(PlatformTime, waits_are_shortened_by_the_scale) {
  // Fractions of a millisecond are not cut off: 5 / 10 gives 1 and 15 / 10 gives 2, while 0 stays
  // 0. A scale below 1 lengthens the wait.
  struct Case {
    double scale;
    uint32_t ms, real;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {1, 1000, 1000}, {10, 1000, 100}, {10, 5, 1}, {10, 15, 2}, {0.5, 100, 200}};
  for (const Case& c : cases) {
    pc::set_time_scale(c.scale);
    EXPECT_EQ(pc::real_ms(c.ms), c.real) << c.scale << " " << c.ms;
  }
  pc::set_time_scale(10);
  auto t0 = Clock::now();
  sysDelayMs(1000);
  long ms = MsSince(t0);
  EXPECT_GE(ms, 98);
  EXPECT_LT(ms, 800);
  pc::set_time_scale(1);
}

TEST(PlatformTime, the_timescale_command_reads_and_sets_the_scale) {
  pc::set_time_scale(1);
  EXPECT_EQ(pc::control_dispatch("timescale"), "1");
  EXPECT_EQ(pc::control_dispatch("timescale 20"), "OK");
  EXPECT_EQ(pc::time_scale(), 20);
  EXPECT_EQ(pc::control_dispatch("timescale 2.5"), "OK");
  EXPECT_EQ(pc::control_dispatch("timescale"), "2.5");
  // Zero, negative, non-numeric, too large and trailing-character values are refused, and the 2.5
  // set before must survive them all.
  for (const char* bad : {"timescale 0", "timescale -3", "timescale fast", "timescale 1e9", "timescale 5x"})
    EXPECT_EQ(pc::control_dispatch(bad).rfind("ERR", 0), 0u) << bad;
  EXPECT_EQ(pc::time_scale(), 2.5);
  pc::set_time_scale(1);
}

}  // namespace
