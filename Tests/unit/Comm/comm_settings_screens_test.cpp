// The settings screens of the older communication library, driven by keys: the
// serial link's framing and settings text, the dial prefix and telephone numbers
// (the transaction-control record written to "ctrl.log"), the modem defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "VisualText.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

class CommSettingsScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&stPosParam, 0, sizeof stPosParam);
    stPosParam.nInputTimeout = 60;
    CommConfigDefaults();
    memset(&gstPosCapability, 0, sizeof gstPosCapability);
  }
  ScreenHome screen_{4};
};

TEST_F(CommSettingsScreensTest, serial_settings_choose_the_framing_and_edit_the_settings_text) {
  CommCfg* cfg = PosCommCfg(0);
  strcpy(cfg->szSerialSettings, "9600,8,n,1");
  struct Case {
    const char* name;
    const char* keys;  // choice keys, blank-separated
    int framing;
  } cases[] = {
      {"down and enter: the other one", "down enter", 1},
      {"up twice and enter: the same one", "up up enter", 1},
      {"1 chooses raw", "1", 0},
      {"2 chooses framed", "2", 1},
      {"esc keeps", "esc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = -99;
    ScreenThread t([&] { rc = SerialSettings(); });
    t.WaitShown();
    std::string keys = c.keys;
    for (size_t at = 0; at < keys.size();) {
      size_t blank = keys.find(' ', at);
      PressKey(keys.substr(at, blank - at));
      at = blank == std::string::npos ? keys.size() : blank + 1;
    }
    ASSERT_TRUE(WaitFrameText("SETUP SERIES"));
    PressKey("enter");
    t.Join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(cfg->ucSerialFraming, c.framing);
  }

  // The text: 9 characters are not taken; 10 are; Esc leaves it as it was.
  int rc = -99;
  ScreenThread t([&] { rc = SerialSettings(); });
  t.WaitShown();
  PressKey("enter");
  ASSERT_TRUE(WaitFrameText("SETUP SERIES"));
  PressKey("back");
  PressKey("enter");
  TypeKeys("2");
  PressKey("enter");
  t.Join();
  EXPECT_EQ(rc, 0);
  EXPECT_STREQ(cfg->szSerialSettings, "9600,8,n,2");

  ScreenThread t2([&] { rc = SerialSettings(); });
  t2.WaitShown();
  PressKey("enter");
  ASSERT_TRUE(WaitFrameText("SETUP SERIES"));
  TypeKeys("99999999999");  // would pass 20 characters: the edit stops at 20
  PressKey("esc");
  t2.Join();
  EXPECT_EQ(rc, 1);
  EXPECT_STREQ(cfg->szSerialSettings, "9600,8,n,2");
}

TEST_F(CommSettingsScreensTest, phone_numbers_replace_what_changed_and_the_prefix_writes_ctrl_log) {
  PosParamLinkFields* f = PosLinkFields();
  strcpy(f->szPhoneNumbers[1], "0212222");
  strcpy(f->szPhoneNumbers[2], "0213333");
  stTransCtrl.bytes[0] = 0x5A;
  int rc = -99;
  ScreenThread t([&] { rc = CommPhoneNumbersScreen(); });
  t.WaitShown();
  ASSERT_TRUE(WaitFrameText(ToVisualText("پیش شماره تلفن:")));
  TypeKeys("9");
  PressKey("enter");
  ASSERT_TRUE(WaitFrameText(ToVisualText("ورود شماره اول:")));
  TypeKeys("021123456789012345");  // 18 digits: 14 are taken
  PressKey("enter");
  ASSERT_TRUE(WaitFrameText(ToVisualText("ورود شماره دوم:")));
  PressKey("enter");
  ASSERT_TRUE(WaitFrameText(ToVisualText("ورود شماره سوم:")));
  PressKey("esc");
  t.Join();
  EXPECT_EQ(rc, 1);
  EXPECT_STREQ(f->szDialPrefix, "9");
  EXPECT_STREQ(f->szPhoneNumbers[0], "02112345678901");
  EXPECT_STREQ(f->szPhoneNumbers[1], "0212222");
  EXPECT_STREQ(f->szPhoneNumbers[2], "0213333");
  std::string ctrl = ReadFileBytes(screen_.home().path("app/ctrl.log"));
  ASSERT_EQ(ctrl.size(), size_t(TRANS_CTRL_SIZE));
  EXPECT_EQ(uint8_t(ctrl[0]), 0x5A);
  struct stat st;
  ASSERT_EQ(stat(screen_.home().path("app/ctrl.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CommSettingsScreensTest, modem_defaults_set_the_first_seven_dial_words) {
  memset(PosCommCfg(0)->aucDialParms, 0xAA, sizeof PosCommCfg(0)->aucDialParms);
  EXPECT_EQ(CommModemDefaults(), 0);
  int32_t words[12];
  memcpy(words, PosCommCfg(0)->aucDialParms, sizeof words);
  const int32_t expected[7] = {1, 1200, 0, 1, 30, 60, 1};
  for (int n = 0; n < 7; n++) EXPECT_EQ(words[n], expected[n]) << n;
  EXPECT_EQ(uint32_t(words[7]), 0xAAAAAAAAu) << "the rest as it was";
}

}  // namespace
