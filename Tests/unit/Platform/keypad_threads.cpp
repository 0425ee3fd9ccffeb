// Keypad and buzzer: the key queue fed by the control channel, waits with their
// time-outs on the scaled platform time, and the record of tones.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "keypad.h"
#include "pc_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds, so 99.9 ms reads as 99; the lower bounds in the tests sit a
// little under the nominal times.
long MsSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The key queue, time scale, tone record and key beep setting belong to the process, not to the
// fixture, so what one test leaves would reach the next. Each test therefore starts at scale 1
// with an empty queue, no tones and a silent keypad.
class Keypad : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(1);
    kbFlush();
    pc::clear_tones();
    // The first field is the key beep; 0 keeps keys sent by the tests out of the tone record.
    KbdSetting quiet{0, 2800, 20, 120, 1};
    sys_kbd_set(&quiet);
  }
  void TearDown() override {
    pc::set_time_scale(1);
    kbFlush();
  }
};

TEST_F(Keypad, get_key_never_blocks_and_gives_the_keys_in_the_order_sent) {
  auto t0 = Clock::now();
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(kbGetKey(), 0);
  EXPECT_LT(MsSince(t0), 50);

  // A single digit stands for its character, so 5 queues 53, while 13 and 0xF002 are taken as
  // codes, 13 and 61442.
  EXPECT_EQ(pc::control_dispatch("key enter 5 0xF002 13"), "OK");
  EXPECT_EQ(pc::control_dispatch("keys 907"), "OK");
  EXPECT_EQ(kbhit(), 1);
  for (int want : {13, int('5'), 61442, 13, int('9'), int('0'), int('7')}) EXPECT_EQ(kbGetKey(), want);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(kbGetKey(), 0);
}

TEST_F(Keypad, keys_are_named_by_name_character_or_code) {
  const std::map<std::string, int> cases = {
      {"enter", 13}, {"ENTER", 13},   {"esc", 27},   {"cancel", 27},    {"back", 8},      {"clear", 8},
      {"up", 61442}, {"down", 61443}, {"f1", 61953}, {"mode", 61953},   {"f2", 61954},    {"touchidle", 61956},
      {"0", '0'},    {"9", '9'},      {"27", 27},    {"0xF204", 61956}, {"65535", 65535},
  };
  for (const auto& [name, code] : cases) {
    ASSERT_EQ(pc::control_dispatch("key " + name), "OK") << name;
    EXPECT_EQ(kbGetKey(), code) << name;
  }
  // The bad word may follow a good one, as in "key enter bogus", so the empty queue shows that no
  // key goes in before the whole command is accepted.
  for (const char* bad :
       {"key", "key nosuch", "key 65536", "key 0x10000", "key 00", "key enter bogus", "keys", "keys 12a", "keys 1 2"}) {
    EXPECT_EQ(pc::control_dispatch(bad).rfind("ERR", 0), 0u) << bad;
    EXPECT_EQ(kbhit(), 0) << bad << ": a refused command queues nothing";
  }
}

TEST_F(Keypad, a_timed_wait_wakes_on_a_key_from_another_thread) {
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pc::control_dispatch("key 7");
  });
  // The sender may begin its 60 ms sleep before this reading, hence the bound of 50. Ending under
  // 3000 of the 10000 ms shows that the key ended the wait, not the time-out.
  auto t0 = Clock::now();
  EXPECT_EQ(kbGetKeyMs(10000), '7');
  long ms = MsSince(t0);
  sender.join();
  EXPECT_GE(ms, 50);
  EXPECT_LT(ms, 3000);
}

TEST_F(Keypad, a_timed_wait_without_a_key_gives_255_after_the_scaled_time) {
  // At scale 10 the 2000 platform milliseconds pass in 200 real ones.
  pc::set_time_scale(10);
  auto t0 = Clock::now();
  EXPECT_EQ(kbGetKeyMs(2000), 255);
  long ms = MsSince(t0);
  EXPECT_GE(ms, 195);
  EXPECT_LT(ms, 1500);

  t0 = Clock::now();
  EXPECT_EQ(kbGetKeyMs(0), 255);
  EXPECT_EQ(kbGetKeyMs(-100), 255);
  EXPECT_LT(MsSince(t0), 50);
  pc::control_dispatch("key esc");
  EXPECT_EQ(kbGetKeyMs(0), 27) << "a waiting key is returned at once";
}

TEST_F(Keypad, flush_drops_every_waiting_key) {
  pc::control_dispatch("keys 123");
  kbFlush();
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(kbGetKeyMs(20), 255);
}

TEST_F(Keypad, tones_of_beeps_and_of_the_key_beep_are_recorded_in_order) {
  auto t0 = Clock::now();
  beep(2580, 100);
  EXPECT_GE(MsSince(t0), 95) << "a tone lasts its duration";
  // Only the first tone is timed; from here 800 ms shrink to 0.8, while the record keeps the
  // unscaled durations.
  pc::set_time_scale(1000);
  beep(2700, 30);
  sysBeef(6, 800);
  sysBeef(1, 200);
  pc::control_dispatch("keys 1");  // key beep off: no tone
  KbdSetting loud{1, 2800, 20, 120, 1};
  sys_kbd_set(&loud);
  pc::control_dispatch("keys 12");
  KbdSetting got{};
  sys_kbd_get(&got);
  EXPECT_EQ(got.beep, 1);
  EXPECT_EQ(got.frequency, 2800);
  EXPECT_EQ(got.duration, 20);
  EXPECT_EQ(got.param1, 120);
  EXPECT_EQ(got.param2, 1);

  EXPECT_EQ(pc::control_dispatch("tones"),
            "[{\"freq\":2580,\"ms\":100},{\"freq\":2700,\"ms\":30},{\"freq\":3000,\"ms\":800},"
            "{\"freq\":2000,\"ms\":200},{\"freq\":2800,\"ms\":20},{\"freq\":2800,\"ms\":20}]");
  ASSERT_EQ(pc::tones().size(), 6u);
  EXPECT_EQ(pc::control_dispatch("tones clear"), "OK");
  EXPECT_EQ(pc::control_dispatch("tones"), "[]");
  EXPECT_EQ(pc::control_dispatch("tones all").rfind("ERR", 0), 0u);
}

TEST_F(Keypad, keys_from_several_threads_all_reach_one_reader) {
  constexpr int kThreads = 4, kRounds = 10;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([] {
      // A refused command has queued none of its ten keys, so repeating it until it is accepted
      // neither loses nor doubles a digit: 4 threads times 10 rounds give 40 of each.
      for (int i = 0; i < kRounds; ++i)
        while (pc::control_dispatch("keys 0123456789") != "OK") std::this_thread::yield();
    });
  std::map<int, int> seen;
  for (int n = 0; n < kThreads * kRounds * 10; ++n) {
    int key = kbGetKeyMs(10000);
    ASSERT_NE(key, 255);
    ++seen[key];
  }
  for (auto& t : senders) t.join();
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(seen[d], kThreads * kRounds) << d;
  EXPECT_EQ(kbGetKey(), 0);
}

}  // namespace
