// Input screens on the in-process platform: keys pressed one at a time, the
// published frame read back. Amount grouping and the bank line, the leading-zero
// rule, masked entries that start empty and leave nothing behind, and the date
// screen taking every key of fast typing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "InputScreens.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"

namespace {

// The match is on the whole path as published, so callers pass the "../images/" prefix too.
bool HasPicture(const std::string& frame, const std::string& file) {
  for (const std::string& p : FramePictures(frame))
    if (p == file) return true;
  return false;
}

// Searches the complete tone record, so a tone from before the step under test counts as well. A
// test that needs a fresh one calls pc::clear_tones first.
bool HeardTone(uint32_t frequency, uint32_t ms) {
  for (const pc::Tone& t : pc::tones())
    if (t.frequency == frequency && t.ms == ms) return true;
  return false;
}

TEST(InputScreens, amount_is_grouped_while_typed_and_shows_the_bank_of_the_active_account) {
  ScreenHome screen;
  ASSERT_EQ(PutCfgData("SHEBA.ACTIVE", "2", 1), 0);
  // SHEBA.ACTIVE is "2", so this entry supplies the account. The digits 017 after the two check
  // digits are the bank code from which the name beside the amount is found.
  const char* id = "IR000170000000000000000001";
  ASSERT_EQ(PutCfgData("SHEBA._2.ID", id, int(strlen(id))), 0);
  char buffer[16] = {0};
  // 99 is a result no case here expects, so a screen that never returned a value can't pass by
  // accident. The screen runs on its own thread and writes this variable; it is read only after
  // Join.
  int result = 99;
  ScreenThread run([&] { result = UiGetAmount(nullptr, "مبلغ را وارد کنید", 1, 12, buffer); });
  run.WaitShown();
  std::string bank = ToVisualText("ملی");
  EXPECT_EQ(TextsNamed(FrameJson(), bank).size(), 1u) << FrameJson();
  EXPECT_TRUE(HasPicture(FrameJson(), "../images/GetAmount.png"));
  // The commas exist only on the screen: the frame shows 1,250,000 while the buffer receives the
  // bare digits 1250000.
  TypeKeys("1250000");
  EXPECT_TRUE(WaitFrameText("\"text\":\"1,250,000\""));
  EXPECT_EQ(TextsNamed(FrameJson(), bank).size(), 1u) << "the bank stays beside the amount";
  PressKey("enter");
  run.Join();
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(buffer, "1250000");
}

TEST(InputScreens, amount_starting_with_zero_is_cancelled_even_after_enter) {
  struct Case {
    const char* preset;
    const char* keys;
  } cases[] = {{"0", ""}, {"", "05"}};
  for (const Case& c : cases) {
    ScreenHome screen;
    char buffer[16] = {0};
    strcpy(buffer, c.preset);
    int result = 99;
    ScreenThread run([&] { result = UiGetAmount("مبلغ", nullptr, 1, 12, buffer); });
    run.WaitShown();
    TypeKeys(c.keys);
    PressKey("enter");
    run.Join();
    EXPECT_EQ(result, -3) << "preset '" << c.preset << "' keys '" << c.keys << "'";
  }
}

TEST(InputScreens, pin_starts_empty_is_shown_masked_and_a_cancel_wipes_the_buffer) {
  ScreenHome screen;
  char buffer[8];
  // Filling the buffer with 'x' before the preset makes leftovers visible. After strcpy bytes 0 to
  // 3 hold the digits and byte 4 is already zero, so the first four bytes are what prove the wipe
  // at the end.
  memset(buffer, 'x', sizeof buffer);
  strcpy(buffer, "1234");
  int result = 99;
  // Capturing starts before the screen's thread and ends after its Join, so whatever the screen
  // prints is searched for both the preset and the typed digits.
  testing::internal::CaptureStdout();
  ScreenThread run([&] { result = UiGetPin("مبلغ: 1,250,000 ریال", nullptr, nullptr, 4, 4, buffer, 1); });
  run.WaitShown();
  PressKey("enter");  // the preset is not taken: the field is empty and Enter clicks
  EXPECT_TRUE(HeardTone(2700, 30));
  TypeKeys("5678");
  // Waiting for four asterisks first makes sure all four keys have been taken. Without it the
  // search for "5678" could pass on a frame that is simply too old.
  EXPECT_TRUE(WaitFrameText("\"text\":\"****\""));
  EXPECT_TRUE(HasPicture(FrameJson(), "../images/GetPin_Sale.png"));
  EXPECT_EQ(FrameJson().find("5678"), std::string::npos);
  PressKey("esc");
  run.Join();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, -3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer[i], 0) << "byte " << i;
  EXPECT_EQ(out.find("5678"), std::string::npos);
  EXPECT_EQ(out.find("1234"), std::string::npos);
}

TEST(InputScreens, pin_and_password_hand_back_what_was_accepted) {
  ScreenHome screen;
  char pin[8] = {0}, password[8] = {0};
  int pinResult = 99, passwordResult = 99;
  {
    // Neither block calls Join, so the end of the scope has to finish the thread. That must happen
    // before the next screen starts and before pin and pinResult are read below.
    ScreenThread run([&] { pinResult = UiGetPin(nullptr, nullptr, nullptr, 4, 4, pin, 2); });
    run.WaitShown();
    std::string frame = FrameJson();
    EXPECT_TRUE(HasPicture(frame, "../images/GetPin_Balance.png"));
    for (const FrameText& t : FrameTexts(frame)) EXPECT_EQ(t.text, "") << "the balance picture has no amount line";
    TypeKeys("4321");
    PressKey("enter");
  }
  {
    ScreenThread run([&] { passwordResult = UiGetPassword(nullptr, nullptr, nullptr, 4, 6, password, 1); });
    run.WaitShown();
    EXPECT_TRUE(HasPicture(FrameJson(), "../images/GetPass_Merchant.png"));
    // Five digits lie inside the limits of 4 and 6, so Enter accepts a length that is neither
    // bound.
    TypeKeys("90817");
    EXPECT_TRUE(WaitFrameText("\"text\":\"*****\""));
    PressKey("enter");
  }
  EXPECT_EQ(pinResult, 0);
  EXPECT_STREQ(pin, "4321");
  EXPECT_EQ(passwordResult, 0);
  EXPECT_STREQ(password, "90817");
}

TEST(InputScreens, input_with_symbols_switches_digits_and_symbols_with_the_mode_key) {
  ScreenHome screen;
  char buffer[8] = {0};
  int result = 99;
  ScreenThread run([&] { result = UiGetInput("شماره", "شماره را وارد کنید", nullptr, 2, 1, 1, 6, buffer); });
  run.WaitShown();
  TypeKeys("7");
  PressKey("mode");
  // After the mode key the 0 key gives a point instead of a digit, and the second mode press
  // returns to digits: 7, then ".", then 3 make "7.3".
  TypeKeys("0");
  PressKey("mode");
  TypeKeys("3");
  PressKey("enter");
  run.Join();
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(buffer, "7.3");
}

TEST(InputScreens, date_screen_shows_dashes_for_the_digits_not_typed) {
  ScreenHome screen;
  char digits[9] = {0}, y[5] = {0}, m[3] = {0}, d[3] = {0};
  int result = 99;
  ScreenThread run([&] { result = UiGetDate(digits, nullptr, nullptr, "گزارش", y, m, d, "از تاریخ"); });
  run.WaitShown();
  // The digits fill the pattern from the left: 1402 completes the year, 0 starts the month, and
  // the three places still open show dashes.
  pc::control_dispatch("keys 14020");
  EXPECT_TRUE(WaitFrameText("\"text\":\"1402/0-/--\"")) << FrameJson();
  PressKey("esc");
  run.Join();
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(digits, "14020") << "the typed digits stay for the next call";
}

TEST(InputScreens, date_screen_takes_every_key_of_fast_typing_and_checks_the_date) {
  struct Case {
    const char* keys;  // all queued at once, Enter last
    int result;
    const char* date;  // year/month/day handed back, or "" on refusal
  } cases[] = {
      {"1 4 0 0 0 2 0 1", 1, "1400/02/01"},
      {"1 4 0 2 0 2 3 0", 1, "1402/02/30"},
      {"1 4 1 0 0 1 0 5", 1, "1410/01/05"},
      {"1 4 0 2 1 3 0 5", 0, ""},
      {"1 4 0", 0, ""},
  };
  for (const Case& c : cases) {
    ScreenHome screen;
    char digits[9] = {0}, y[5] = {0}, m[3] = {0}, d[3] = {0};
    int result = 99;
    ScreenThread run([&] { result = UiGetDate(digits, nullptr, nullptr, "گزارش", y, m, d, nullptr); });
    run.WaitShown();
    // Clearing here lets HeardTone below match only a tone sounded from this point on, not one
    // from opening the screen.
    pc::clear_tones();
    // One command queues the whole date and Enter together, for example "key 1 4 0 enter", so keys
    // are already waiting while the screen handles the first one. A screen that flushed its queue
    // between digits would lose them.
    pc::control_dispatch(std::string("key ") + c.keys + " enter");
    run.Join();
    EXPECT_EQ(result, c.result) << c.keys;
    if (c.result == 1) {
      EXPECT_EQ(std::string(y) + "/" + m + "/" + d, c.date) << c.keys;
    } else {
      EXPECT_TRUE(HasPicture(FrameJson(), "../images/Error.png")) << c.keys << ": message kind 31";
      EXPECT_TRUE(HeardTone(2700, 600)) << c.keys;
    }
  }
}

TEST(InputScreens, date_screen_returns_at_once_while_a_key_is_waiting) {
  ScreenHome screen;
  char digits[9] = {0}, y[5] = {0}, m[3] = {0}, d[3] = {0};
  // The key is queued before the call, and the call runs on the test's own thread: if the screen
  // waited for input, the test would hang here.
  pc::control_dispatch("key 5");
  EXPECT_EQ(UiGetDate(digits, nullptr, nullptr, "گزارش", y, m, d, nullptr), 0);
  // The waiting 5 has to go, or the second call could return 0 because of it and not because of
  // the nine digits in many.
  kbFlush();
  char many[16] = "140201011";
  EXPECT_EQ(UiGetDate(many, nullptr, nullptr, "گزارش", y, m, d, nullptr), 0) << "more than 8 digits";
}

}  // namespace
