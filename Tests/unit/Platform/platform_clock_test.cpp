// The terminal clock: the PC clock plus an offset that sysSetTime moves, in packed
// BCD; impossible dates are refused and leave the clock as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pc_internal.h"
#include "sys.h"

namespace {

// Sets the terminal clock by sysSetTime or the clock command and reads it back, mostly through
// this helper. Both ways move the same clock, and its offset stays for the rest of the process, so
// each test first sets a time of its own. The 0xEE fill is not valid BCD, so a byte the call left
// unwritten cannot pass for part of a time.
std::vector<uint8_t> Now() {
  std::vector<uint8_t> b(8, 0xEE);
  EXPECT_EQ(sysGetTime(b.data()), 0);
  return b;
}

TEST(PlatformClock, set_time_moves_the_terminal_clock_and_never_the_pc_clock) {
  time_t pcBefore = time(nullptr);
  const uint8_t set[6] = {0x25, 0x01, 0x07, 0x09, 0x05, 0x03};  // 2025-01-07 09:05:03, a Tuesday
  ASSERT_EQ(sysSetTime(set), 0);
  std::vector<uint8_t> got = Now();
  // The seconds are left out here and checked on their own, as the clock may tick from 03 to 04
  // between setting and reading.
  EXPECT_EQ(std::memcmp(got.data(), set, 5), 0);
  EXPECT_TRUE(got[5] == 0x03 || got[5] == 0x04) << int(got[5]);
  EXPECT_EQ(got[6], 2) << "weekday, Sunday 0";
  EXPECT_EQ(got[7], 0);
  EXPECT_LT(std::labs(long(time(nullptr) - pcBefore)), 5) << "the PC clock is untouched";

  std::string text = pc::control_dispatch("clock");
  EXPECT_TRUE(text == "250107090503" || text == "250107090504") << text;
  // This is the last second of 2099, so a tick before the next read turns the year from 99 to 00.
  EXPECT_EQ(pc::control_dispatch("clock set 991231235959"), "OK");
  got = Now();
  EXPECT_TRUE(got[0] == 0x99 || got[0] == 0x00) << "the 20YY clock runs on into 2100";
}

TEST(PlatformClock, impossible_dates_are_refused_and_leave_the_clock_alone) {
  const uint8_t leapDay[6] = {0x24, 0x02, 0x29, 0x12, 0x00, 0x00};
  ASSERT_EQ(sysSetTime(leapDay), 0);
  const uint8_t bad[][6] = {
      {0x25, 0x02, 0x29, 0x12, 0x00, 0x00},  // no 29 February in 2025
      {0x25, 0x13, 0x01, 0x12, 0x00, 0x00}, {0x25, 0x00, 0x01, 0x12, 0x00, 0x00},
      {0x25, 0x04, 0x31, 0x12, 0x00, 0x00}, {0x25, 0x01, 0x00, 0x12, 0x00, 0x00},
      {0x25, 0x01, 0x32, 0x12, 0x00, 0x00}, {0x25, 0x01, 0x07, 0x24, 0x00, 0x00},
      {0x25, 0x01, 0x07, 0x12, 0x60, 0x00}, {0x25, 0x01, 0x07, 0x12, 0x00, 0x60},
      {0x25, 0x1A, 0x07, 0x12, 0x00, 0x00},  // not BCD
      {0xA5, 0x01, 0x07, 0x12, 0x00, 0x00},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(sysSetTime(b), -1) << int(b[0]) << "-" << int(b[1]) << "-" << int(b[2]);
    std::vector<uint8_t> got = Now();
    // Year, month, day and hour are compared. The clock runs on from 12:00:00, so these four bytes
    // hold for an hour.
    EXPECT_EQ(std::memcmp(got.data(), leapDay, 4), 0) << "clock unchanged";
  }
  EXPECT_EQ(sysSetTime(nullptr), -1);
  EXPECT_EQ(sysGetTime(nullptr), -1);
  for (const char* cmd : {"clock set 250230120000", "clock set 2501071200AA", "clock set 25010712000", "clock now"})
    EXPECT_EQ(pc::control_dispatch(cmd).rfind("ERR", 0), 0u) << cmd;
  EXPECT_EQ(pc::control_dispatch("clock").substr(0, 8), "24022912");
}

}  // namespace
