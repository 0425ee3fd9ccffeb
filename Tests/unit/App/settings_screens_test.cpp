// The settings screens in process over a real configuration store: what each
// toggle shows for the stored value, what each choice stores, that the
// secure-connection toggle and the connection set-up agree, that a password the
// store refused is never reported as changed, the key-sound record after a nested
// merchant menu, and the host address and port entries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Connection.h"
#include "MenuTree.h"
#include "PasswordChecks.h"
#include "Settings.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "menu_steps.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

const std::string kSsl = "../images/sslmenu.png", kConfirmed = "../images/Msg_Trans_ok.png",
                  kChanged = "../images/Change_Pass_ok.png", kError = "../images/Error.png",
                  kNewPassword = "../images/GetPass_New_Merchant.png", kUserPassword = "../images/GetPass_Merchant.png",
                  kReceipt1 = "../images/Receipt1Setting.png", kReceipt2 = "../images/Receipt2Setting.png",
                  kReceiptBill = "../images/ReceiptBillSetting.png", kKeySound = "../images/Keyboard_Sound.png",
                  kMerchant = "../images/MerchantMenu.png", kIp = "../images/IPmenu.png",
                  kPort = "../images/Portmenu.png", kMarker = "../images/AP.png";

// The stored value of key; "<missing>" when the store has none.
std::string Stored(const char* key) {
  char value[64];
  memset(value, 0, sizeof value);
  if (GetCfgData(key, value, sizeof value) < 0) return "<missing>";
  return value;
}

void Store(const char* key, const std::string& value) {
  if (value == "<missing>") {
    // The store has no removal: drop the entry from the file and load it again.
    std::ifstream in("INTERNALCFG.XML");
    std::stringstream kept;
    for (std::string line; std::getline(in, line);)
      if (line.find(std::string("key=\"") + key + "\"") == std::string::npos) kept << line << "\n";
    in.close();
    WriteFileBytes("INTERNALCFG.XML", kept.str());
    ASSERT_EQ(InitializeConfig("INTERNALCFG.XML", nullptr, nullptr), 0);
  } else {
    ASSERT_EQ(PutCfgData(key, value.data(), (int)value.size()), 0);
  }
  ASSERT_EQ(Stored(key), value);
}

// The y of the marker picture of the frame shown last; -1 when none.
int MarkerY() {
  for (const FrameItem& p : CurrentFrame().pictures())
    if (p.file == kMarker) return p.y;
  return -1;
}

bool ShowsText(const std::string& logical) { return CurrentFrame().find_text(ToVisualText(logical.c_str())); }

// Runs screen until its first picture; checks the text and marker it shows, then
// plays the steps.
int RunToggle(const std::function<int()>& screen, const std::string& picture, const std::string& text, int markerY,
              const std::vector<MenuStep>& steps) {
  int result = -1000;
  ScreenThread t([&] { result = screen(); });
  t.WaitShown();
  EXPECT_TRUE(WaitShowing(picture));
  EXPECT_TRUE(ShowsText(text)) << CurrentFrame().text_strings().size();
  EXPECT_EQ(MarkerY(), markerY);
  for (const MenuStep& s : steps) {
    unsigned long seq = FrameSeq();
    EXPECT_EQ(pc::control_dispatch(s.action), "OK");
    if (s.picture.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      continue;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (FrameSeq() == seq && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(WaitShowing(s.picture)) << s.action;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  t.Join();
  return result;
}

constexpr const char* kSslKey = "ACQS._1.HOST.ETH._1.SSL";
const char* kOn = "ارتباط امن : فعال";
const char* kOff = "ارتباط امن : غیرفعال";

TEST(SettingsScreens, the_secure_connection_toggle_shows_what_the_connection_will_do) {
  ScreenHome home(4);
  struct Case {
    const char* stored;
    std::vector<MenuStep> steps;
    bool shownOn;
    const char* after;
  } cases[] = {
      {"<missing>", {{"key esc", ""}}, false, "<missing>"},
      {"Y", {{"key esc", ""}}, true, "Y"},
      {"N", {{"key esc", ""}}, false, "N"},
      {"n", {{"key esc", ""}}, false, "n"},
      {"y", {{"key 5", ""}, {"key esc", ""}}, false, "y"},
      {"YES", {{"key back", "../images/ManagerMenu.png"}, {"key esc", ""}}, true, "YES"},
      {"<missing>", {{"key up", kConfirmed}, {"key enter", ""}}, false, "Y"},
      {"Y", {{"key down", kConfirmed}, {"key enter", ""}}, true, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " then " + c.steps[0].action);
    Store(kSslKey, c.stored);
    RunToggle(SslSetting, kSsl, c.shownOn ? kOn : kOff, c.shownOn ? 80 : 128, c.steps);
    EXPECT_EQ(Stored(kSslKey), c.after);
    // The connection set-up reads the same value the same way.
    FillCommTxnParams();
    bool tls = std::string(c.after).rfind("Y", 0) == 0;
    EXPECT_EQ(g_CommTxnParams.bSsl, tls ? 1 : 0);
    EXPECT_EQ(IsHostSslOn(), tls ? 1 : 0);
  }
}

// Types the password on the screen showing picture, then Enter.
void TypePassword(const std::string& picture, const std::string& digits) {
  ASSERT_TRUE(WaitShowing(picture));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  TypeKeys(digits);
  PressKey("enter");
}

// 0 when digits pass the user password check.
int UserPasswordAccepts(const std::string& digits) {
  int result = 1000;
  ScreenThread t([&] { result = CheckUserPassword(); });
  t.WaitShown();
  TypePassword(kUserPassword, digits);
  if (result == 1000 && WaitShowing("../images/Error_Password.png", 2000)) pc::control_dispatch("key esc");
  t.Join();
  return result;
}

// While it lives, the store cannot write its file: the temporary file it writes
// first is a directory.
struct StoreRefusesWrites {
  StoreRefusesWrites() { fs::create_directory("INTERNALCFG.XML.tmp"); }
  ~StoreRefusesWrites() { fs::remove("INTERNALCFG.XML.tmp"); }
};

TEST(SettingsScreens, a_password_is_reported_changed_only_once_the_store_holds_it) {
  ScreenHome home(4);
  struct Case {
    const char* name;
    bool reset;  // ResetUserPassword, else ChangeUserPassword with typed
    const char* typed;
    bool storeFails;
    std::string message;
    const char* works;  // the password accepted afterwards
  } cases[] = {
      {"change", false, "2468", false, kChanged, "2468"},
      {"change, store fails", false, "2468", true, kError, "9753"},
      {"change, three digits", false, "246", false, kError, "9753"},
      {"reset", true, "", false, kChanged, "0000"},
      {"reset, store fails", true, "", true, kError, "9753"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store("TERMINAL.PASSWORDS.USER", "9753");
    {
      StoreRefusesWrites* refuse = c.storeFails ? new StoreRefusesWrites : nullptr;
      ScreenThread t([&] {
        if (c.reset)
          ResetUserPassword();
        else
          ChangeUserPassword();
      });
      t.WaitShown();
      if (!c.reset) {
        TypePassword(kNewPassword, c.typed);
        // Four characters are needed: the entry goes on until cancelled.
        if (strlen(c.typed) != 4) PressKey("esc");
      }
      EXPECT_TRUE(WaitShowing(c.message)) << c.message;
      pc::control_dispatch("key enter");
      t.Join();
      delete refuse;
    }
    EXPECT_EQ(UserPasswordAccepts(c.works), 0) << c.works;
    // Also once the store is read back from its file.
    ASSERT_EQ(InitializeConfig("INTERNALCFG.XML", nullptr, nullptr), 0);
    EXPECT_EQ(UserPasswordAccepts(c.works), 0) << c.works << " after reloading";
  }
}

TEST(SettingsScreens, receipt_toggles_show_the_stored_state_and_store_each_choice) {
  ScreenHome home(4);
  struct Case {
    const char* name;
    std::function<int()> screen;
    const char* key;
    const char* stored;
    std::string picture;
    const char* text;
    int markerY;
    std::vector<MenuStep> steps;
    int result;
    const char* after;
  } cases[] = {
      // Only '1' counts as on.
      {"second print 2",
       SecondPrintSetting,
       "TERMINAL.SECONDPRINT",
       "2",
       kReceipt2,
       "رسیددوم : غیرفعال",
       132,
       {{"key up", kConfirmed}, {"key enter", kReceipt2}, {"key esc", ""}},
       3,
       "1"},
      {"second print 1, off",
       SecondPrintSetting,
       "TERMINAL.SECONDPRINT",
       "1",
       kReceipt2,
       "رسید دوم : فعال",
       90,
       {{"key down", kConfirmed}, {"key enter", kReceipt2}, {"key back", kMerchant}, {"key esc", ""}},
       8,
       "0"},
      {"second bill print 1, enter",
       SecondPrintBillSetting,
       "TERMINAL.SECONDPRINTBILL",
       "1",
       kReceiptBill,
       "رسید دوم  قبض: فعال",
       90,
       {{"key enter", ""}},
       4,
       "1"},
      {"second bill print 0, on then off",
       SecondPrintBillSetting,
       "TERMINAL.SECONDPRINTBILL",
       "0",
       kReceiptBill,
       "رسیددوم قبض: غیرفعال",
       132,
       {{"key up", kConfirmed},
        {"key enter", kReceiptBill},
        {"key down", kConfirmed},
        {"key enter", kReceiptBill},
        {"key esc", ""}},
       3,
       "0"},
      // The first receipt is active when it is offered with a question ("0").
      {"first receipt 1, up",
       FirstReceiptSetting,
       "TERMINAL.FIRSTPRINT",
       "1",
       kReceipt1,
       "رسیداول : غیرفعال",
       132,
       {{"key up", kConfirmed}, {"key enter", kReceipt1}, {"key esc", ""}},
       3,
       "0"},
      {"first receipt 0, down",
       FirstReceiptSetting,
       "TERMINAL.FIRSTPRINT",
       "0",
       kReceipt1,
       "رسیداول : فعال",
       90,
       {{"key down", kConfirmed}, {"key enter", kReceipt1}, {"key enter", ""}},
       4,
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.key, c.stored);
    EXPECT_EQ(RunToggle(c.screen, c.picture, c.text, c.markerY, c.steps), c.result);
    EXPECT_EQ(Stored(c.key), c.after);
  }
}

TEST(SettingsScreens, key_sound_stores_the_choice_and_writes_the_keypad_record_read_after_the_screen) {
  ScreenHome home(4);
  const char* on = "صدای صفحه کلید: فعال";
  const char* off = "صدای صفحه کلید : غیرفعال";
  struct Case {
    const char* name;
    const char* stored;
    int driverBeep;  // the keypad record's flag before
    std::vector<MenuStep> steps;
    const char* after;
    int beep;
  } cases[] = {
      {"on, up", "1", 0, {{"key up", kConfirmed}, {"key enter", ""}}, "1", 1},
      {"off, up", "0", 0, {{"key up", kConfirmed}, {"key enter", ""}}, "1", 1},
      {"on, down", "1", 1, {{"key down", kConfirmed}, {"key enter", ""}}, "0", 0},
      {"on, esc keeps the driver's flag", "1", 0, {{"key esc", ""}}, "1", 0},
      // Back opens the merchant menu, whose key-sound item switches it off; the
      // outer screen then stores nothing and must not switch it on again.
      {"back, off in the merchant menu, esc",
       "1",
       1,
       {{"key back", kMerchant}, {"key 3", kKeySound}, {"key down", kConfirmed}, {"key enter", ""}, {"key esc", ""}},
       "0",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store("TERMINAL.BEEPKEYBOARD", c.stored);
    KbdSetting before = {c.driverBeep, 1000, 5, 120, 7};
    sys_kbd_set(&before);
    RunToggle(
        [] {
          KeyboardSoundSetting();
          return 0;
        },
        kKeySound, c.stored[0] == '1' ? on : off, c.stored[0] == '1' ? 90 : 132, c.steps);
    EXPECT_EQ(Stored("TERMINAL.BEEPKEYBOARD"), c.after);
    KbdSetting s;
    sys_kbd_get(&s);
    EXPECT_EQ(s.beep, c.beep);
    EXPECT_EQ(s.frequency, 2800);
    EXPECT_EQ(s.duration, 20);
    EXPECT_EQ(s.param1, 60);
    EXPECT_EQ(s.param2, 1);
  }
  KbdSetting quiet = {0, 2800, 20, 120, 1};
  sys_kbd_set(&quiet);
}

TEST(SettingsScreens, host_address_and_port_take_only_their_lengths) {
  ScreenHome home(4);
  struct Case {
    const char* name;
    void (*edit)(void);
    const char* key;
    std::string picture;
    const char* stored;
    const char* typed;  // digits, then Enter; "esc" after a refused length
    bool accepted;
    const char* after;
  } cases[] = {
      {"address NONE starts empty, 7", EditZorvaTmsHostIp, "TMS_ZORVA.HOST.TCP.IP", kIp, "NoNe", "1234567", true,
       "1234567"},
      {"address of 6 refused", EditZorvaTmsHostIp, "TMS_ZORVA.HOST.TCP.IP", kIp, "none", "123456", false, "none"},
      {"address of 15", EditZorvaTmsHostIp, "TMS_ZORVA.HOST.TCP.IP", kIp, "NONE", "123456789012345", true,
       "123456789012345"},
      {"port of 1 refused", EditZorvaTmsHostPort, "TMS_ZORVA.HOST.TCP.PORT", kPort, "NONE", "1", false, "NONE"},
      {"port 65535", EditZorvaTmsHostPort, "TMS_ZORVA.HOST.TCP.PORT", kPort, "none", "65535", true, "65535"},
      {"port 99999", EditZorvaTmsHostPort, "TMS_ZORVA.HOST.TCP.PORT", kPort, "NONE", "99999", true, "99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.key, c.stored);
    ScreenThread t(c.edit);
    t.WaitShown();
    ASSERT_TRUE(WaitShowing(c.picture));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TypeKeys(c.typed);
    // The field started empty: it holds exactly what was typed.
    EXPECT_TRUE(CurrentFrame().find_text(c.typed)) << c.typed;
    PressKey("enter");
    if (!c.accepted) PressKey("esc");
    t.Join();
    EXPECT_EQ(Stored(c.key), c.after);
  }
}

}  // namespace
