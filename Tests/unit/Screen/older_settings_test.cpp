// The older module's settings screens in process: the modem settings keyed
// through the platform's line entry, the line editor and the speed menu into the
// parameter record; the hardware check against the printer stand-in's scripted
// start-up failures (errno 107 on a model-4 terminal) and paper state; labels
// with their digits set apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "OlderSettingsScreens.h"
#include "ParamRecords.h"
#include "PosParam.h"
#include "VisualText.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace {

class OlderSettings : public testing::Test {
 protected:
  // Screen tests of this suite share the ScreenHome member, which is built before SetUp fills the
  // parameter record.
  OlderSettings() : screen_(10) {}
  void SetUp() override {
    // The record is a global that outlives a test, so it is zeroed and given just the fields the
    // screens start from. The modem speed is therefore 0 when the first menu opens.
    memset(&stPosParam, 0, sizeof stPosParam);
    stPosParam.ucLanguage = POS_LANGUAGE_FARSI;
    stPosParam.nInputTimeout = 30;
    // The number already stored is what the line entry starts with: typing 55 after 0211 gives
    // 021155, so the entry appends and does not replace.
    strcpy(stPosParam.szTelNo, "0211");
  }
  void TearDown() override {
    // The printer script and paper state belong to the platform and would otherwise still be in
    // force for the next test.
    pc::control_dispatch("prninit ok");
    pc::control_dispatch("paper in");
  }
  static bool Shows(const char* farsi) { return !TextsNamed(FrameJson(), ToVisualText(farsi)).empty(); }
  ScreenHome screen_;
};

TEST_F(OlderSettings, modem_settings_store_number_tpdu_fixed_values_and_speed) {
  // A start value that differs from both answers checked below, 0 for stored and 1 for cancelled,
  // so a menu that never returned would be noticed.
  int result = 1000;
  std::string menu;
  {
    // The menu blocks while it waits for keys, so it runs on its own thread and the test types
    // from this one. The enclosing block ends that thread's object before the result and the
    // record are read.
    ScreenThread t([&] { result = ModemSettingsMenu(); });
    t.WaitShown();
    EXPECT_TRUE(Shows("ورود شماره تلفن:")) << FrameJson();
    TypeKeys("55");
    PressKey("enter");
    EXPECT_TRUE(Shows("تی پی دی یو:")) << FrameJson();
    EXPECT_FALSE(TextsNamed(FrameJson(), "6000000000").empty()) << "the default TPDU to start from";
    PressKey("enter");
    // The frame is kept while the speed menu is still showing, and examined after the block.
    menu = FrameJson();
    // Entry 1 is 33600 and entry 2 is 31200; entry 13 stores 4800, which is twelve steps of 2400
    // below the first. Two digits have to be accepted as one choice.
    TypeKeys("13");
    PressKey("enter");
  }
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(stPosParam.szTelNo, "021155");
  EXPECT_STREQ(stPosParam.szTpdu, "6000000000");
  EXPECT_EQ(stPosParam.nModemSpeed, 4800);
  EXPECT_EQ(stPosParam.ucDialTimes, 3);
  // The stored speed was still 0 at this point, and the menu shows 33600 as current, both in its
  // heading and by the arrow on entry 1.
  EXPECT_NE(menu.find("\"text\":\"BAUD RATE(33600)\""), std::string::npos) << menu;
  EXPECT_NE(menu.find("\"text\":\" 1.=>33600\""), std::string::npos) << menu;
  EXPECT_NE(menu.find("\"text\":\" 2.  31200\""), std::string::npos);
  // Again: the speed marked is the stored one; Esc on the TPDU answers 1.
  {
    ScreenThread t([&] { result = ModemSettingsMenu(); });
    t.WaitShown();
    // Enter with nothing typed keeps the stored number, which the last check confirms.
    PressKey("enter");
    PressKey("esc");
  }
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(stPosParam.szTelNo, "021155");
}

TEST_F(OlderSettings, hardware_check_shows_the_printer_state) {
  // The first three rows separate the two conditions for the message about the base: it needs
  // model 4 and error 107 together. Either one alone gives the general printer start-up error.
  struct Case {
    const char* model;
    const char* script;
    const char* paper;
    const char* text;
    bool keyEnds;
  } cases[] = {
      {"4", "prninit fail 107", "paper in", "لطفا پوز را برروی پایه قرار دهید", false},
      {"7", "prninit fail 107", "paper in", "خطای راه اندازی چاپگر", false},
      {"4", "prninit fail 5", "paper in", "خطای راه اندازی چاپگر", false},
      {"7", "prninit ok", "paper out", "وضعیت چاپگر... بدون کاغذ", true},
      {"7", "prninit ok", "paper in", "وضعیت چاپگر... موفق", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The model is read from this file by ReadPosCapability(), so the file has to be written
    // before that call, and again for each case.
    WriteFileBytes(screen_.home().path("keys/identity.txt"), std::string("MODEL=") + c.model + "\nMODULES=lan\n");
    ASSERT_EQ(ReadPosCapability(), 140);
    ASSERT_EQ(pc::control_dispatch(c.script), "OK");
    // Tests for a reply that begins with OK, since the answer to a paper command may carry more
    // text after it.
    ASSERT_EQ(pc::control_dispatch(c.paper).rfind("OK", 0), 0u);
    bool done = false;
    {
      ScreenThread t([&] {
        CheckHardwareAtStart();
        done = true;
      });
      t.WaitShown();
      ASSERT_TRUE(WaitFrameText(ToVisualText(c.text))) << FrameJson();
      if (c.keyEnds) {
        // Running out of paper is the one state here that waits for a key. After 5 s of platform
        // time the check must still be open, and then Enter ends it.
        sysDelayMs(5000);
        EXPECT_FALSE(done) << "waits for a key";
        PressKey("enter");
      }
    }
    EXPECT_TRUE(done);
  }
}

TEST(OlderSettingsText, label_digits_stand_apart_by_the_words_before_them) {
  // Two blanks always lead the result. Before trailing digits come as many blanks as there are
  // words before them, plus two: one word gives 3, two words give 4. X1 shows that a digit joined
  // to its word is set apart too.
  const struct {
    const char* label;
    const char* out;
  } cases[] = {
      {"BAUD 9600", "  BAUD   9600"},                 // one word: 1 + 2 blanks
      {"LINE SPEED 33600", "  LINE SPEED    33600"},  // two words: 4
      {"NO DIGITS", "  NO DIGITS"},
      {"9 LIVES", "  9 LIVES"},  // a digit first does not count
      {"X1", "  X   1"},
  };
  for (const auto& c : cases) {
    char out[64];
    FormatLabelDigits(c.label, out, sizeof out);
    EXPECT_STREQ(out, c.out) << c.label;
  }
  // Six bytes hold five characters and the terminator, so the two leading blanks leave room for
  // BAU. Output that does not fit is cut and still terminated.
  char small[6];
  FormatLabelDigits("BAUD 9600", small, sizeof small);
  EXPECT_STREQ(small, "  BAU");
}

}  // namespace
