// The purchase amount entry and the PIN request in process, driven by real keys:
// what field 4 holds after each amount, and the key beep of the keypad driver
// during and after the PIN entry.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AmountPin.h"
#include "KeyboardBeep.h"
#include "TranObj.h"
#include "TransactionFlows.h"
#include "config.h"
#include "keypad.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const unsigned char kPinKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

KbdSetting Keypad() {
  KbdSetting s;
  memset(&s, 0, sizeof s);
  sys_kbd_get(&s);
  return s;
}

TEST(AmountPin, amount_is_stored_as_twelve_digits_and_refused_with_a_leading_zero_or_twelve_digits) {
  ScreenHome home;
  struct Case {
    const char* digits;
    const char* end;
    int result;
    const char* field4;  // nullptr: left as it was
  } cases[] = {
      {"50000", "enter", 0, "000000050000"},
      {"1", "enter", 0, "000000000001"},
      {"99999999999", "enter", 0, "099999999999"},
      {"123456789012", "enter", 72, "123456789012"},
      {"0", "enter", 27, nullptr},
      {"05", "enter", 27, nullptr},
      {"500", "esc", 25, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    ClearTranObjects();
    strcpy(g_TranObj.IsoFields.szAmount, "untouched");
    g_TranObj.bTashim = 1;
    int result = -1;
    ScreenThread t([&] { result = GetAmountSimple(); });
    t.WaitShown();
    TypeKeys(c.digits);
    PressKey(c.end);
    t.Join();
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.field4 ? c.field4 : "untouched");
    EXPECT_EQ(g_TranObj.bTashim, 0);
  }
}

TEST(AmountPin, purchase_shows_the_error_for_a_refused_amount_and_nothing_when_left) {
  ScreenHome home;
  struct Case {
    const char* digits;
    const char* end;
    int result;
    bool error;
  } cases[] = {{"05", "enter", 27, true}, {"123456789012", "enter", 72, true}, {"500", "esc", 25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    ClearTranObjects();
    int result = -1;
    ScreenThread t([&] { result = DoPurchase(); });
    t.WaitShown();
    TypeKeys(c.digits);
    PressKey(c.end);
    EXPECT_EQ(WaitFrameText("icon_error.png", 1000), c.error);
    t.Join();
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(WaitFrameText("GetPin_", 1)) << "no PIN asked";
  }
}

TEST(AmountPin, pin_entry_always_beeps_and_the_setting_holds_again_after_it) {
  ScreenHome home;
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", kPinKey, 16), 0);
  struct Case {
    const char* beepSetting;
    const char* keys;
    const char* end;
    int result;
  } cases[] = {
      {"0", "1234", "enter", 0},
      {"1", "1234", "enter", 0},
      {"0", "12", "esc", 22},
      {"1", "", "esc", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.beepSetting) + " " + c.end);
    PutCfgData("TERMINAL.BEEPKEYBOARD", c.beepSetting, 1);
    ClearTranObjects();
    strcpy(g_TranObj.IsoFields.szPan, "6037991234567890");
    int result = -1;
    ScreenThread t([&] { result = GetPin(); });
    t.WaitShown();
    KbdSetting during = Keypad();
    EXPECT_EQ(during.beep, 1);
    TypeKeys(c.keys);
    PressKey(c.end);
    t.Join();
    EXPECT_EQ(result, c.result);
    KbdSetting after = Keypad();
    EXPECT_EQ(after.beep, c.beepSetting[0] == '1' ? 1 : 0);
    EXPECT_EQ(after.frequency, 2800);
    EXPECT_EQ(after.duration, 20);
    EXPECT_EQ(after.param1, 60);
    EXPECT_EQ(after.param2, 1);
    bool blockMade = memcmp(g_TranObj.IsoFields.ucPinBlock, "\0\0\0\0\0\0\0\0", 8) != 0;
    EXPECT_EQ(blockMade, c.result == 0);
  }
  // A missing setting reads as off.
  PutCfgData("TERMINAL.BEEPKEYBOARD", "", 0);
  ForceKeyboardBeepOn();
  EXPECT_EQ(Keypad().beep, 1);
  ApplyKeyboardBeep();
  EXPECT_EQ(Keypad().beep, 0);
}

}  // namespace
