// Configuration access on a real store in a temporary terminal home: opening the
// store with the import file, the getters and flag readers and the terminal
// selection tests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary home with a device key and an opened store, then drives the
// configuration functions against that real store. Tests put values under their keys, call the
// function concerned and check either its result or what the store holds afterwards. The import
// tests also write a provisioning file and expect it to be gone after opening. The selected
// terminal and the transaction record are globals, so they are cleared before every test to keep
// one test's selection out of the next.
class ConfigAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
    memset(&g_TranObj, 0, sizeof g_TranObj);
    memset(m_szTerminal, 0, sizeof m_szTerminal);
  }
  static void Put(const char* key, const std::string& v) {
    // The length is passed without a terminator, so "" is stored as a value of length 0. A failed
    // ASSERT leaves this helper only, and the calling test goes on.
    ASSERT_EQ(PutCfgData(key, v.data(), static_cast<int>(v.size())), 0) << key;
  }
  TempHome home_{false};
};

TEST_F(ConfigAccessTest, open_imports_the_provisioning_once_and_removes_the_file) {
  // Two earlier values: the import names TERMINAL.NAME and must replace it, but not SHIFT.NO,
  // which must survive.
  Put("TERMINAL.NAME", "Old name");
  Put("SHIFT.NO", "7");
  const std::string import =
      "TERMINAL.NAME=New name\nTERMINAL.PASSWORDS.ADMIN=93620574\n"
      "TERMINAL.SECONDPRINT=1\n";
  WriteFileBytes(home_.path("appcfg/QELPOS.txt"), import);
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenConfigStore(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(home_.path("appcfg/QELPOS.txt")));
  // Reopened before reading, so the checks cover what lasts beyond the import itself.
  ReopenStore();
  EXPECT_EQ(StoredValue("TERMINAL.NAME"), "New name");
  EXPECT_EQ(StoredValue("SHIFT.NO"), "7");
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.ADMIN"), "93620574");
  // The password must be readable through the store, yet not be found in the raw bytes of its
  // file.
  EXPECT_FALSE(HoldsSecret(ReadFileBytes("INTERNALCFG.XML"), "93620574"));
  EXPECT_EQ(IsSecondPrintOn(), 1);
}

TEST_F(ConfigAccessTest, import_file_is_removed_even_when_empty_or_unreadable) {
  WriteFileBytes(home_.path("appcfg/QELPOS.txt"), "");
  OpenConfigStore();
  EXPECT_FALSE(fs::exists(home_.path("appcfg/QELPOS.txt")));
  // A directory under the file's name makes reading fail whatever the user's permissions, and it
  // must be removed just like a file.
  fs::create_directory(home_.path("appcfg/QELPOS.txt"));  // cannot be read as a file
  testing::internal::CaptureStderr();
  OpenConfigStore();
  // Fetching the text also ends the capture, so the last call below runs uncaptured.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not read"), std::string::npos);
  EXPECT_FALSE(fs::exists(home_.path("appcfg/QELPOS.txt")));
  // With nothing to import, the call must not create the file either.
  OpenConfigStore();  // no file at all
  EXPECT_FALSE(fs::exists(home_.path("appcfg/QELPOS.txt")));
}

TEST_F(ConfigAccessTest, default_provisioning_imports_cleanly) {
  // Uses the provisioning file from the source tree, so a change to the values checked below has
  // to be made in both places.
  fs::copy_file(SourceDir() + "/Resources/provisioning/QELPOS.txt", home_.path("appcfg/QELPOS.txt"));
  testing::internal::CaptureStderr();
  OpenConfigStore();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetCfgInt("TERMINAL.BEEPKEYBOARD"), 1);
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.ADMIN"), "14725836");
  EXPECT_FALSE(HoldsSecret(ReadFileBytes("INTERNALCFG.XML"), "14725836"));
}

TEST_F(ConfigAccessTest, import_callback_stores_the_pair_unchanged_and_goes_on) {
  // The result 1 tells the importer to go on with the next pair. Blanks around the value and an
  // '=' inside it must be kept, and an empty value must overwrite the earlier one.
  EXPECT_EQ(PutAllTMSCfgToInternalCfg(nullptr, "RECEIPT.HEADER.LN1", " x=y "), 1);
  EXPECT_EQ(StoredValue("RECEIPT.HEADER.LN1"), " x=y ");
  EXPECT_EQ(PutAllTMSCfgToInternalCfg(nullptr, "RECEIPT.HEADER.LN1", ""), 1);
  EXPECT_EQ(StoredValue("RECEIPT.HEADER.LN1"), "");
}

// How a getter cuts and converts the stored text: N10 keeps nine characters, N3 keeps two, and
// FLAG turns any non-zero number into 1.
enum Kind { N10, N3, FLAG };
struct Getter {
  const char* name;
  int (*fn)(void);
  const char* key;
  Kind kind;
};
// The key here is the one the test writes, so it must match the getter's own spelling, including
// the small l in "MUlTIMERCHANT". Two getters may share a key, as GetShiftNo and LoadShiftNo do.
const Getter kGetters[] = {
    {"GetCfgTwoLines", GetCfgTwoLines, "TERMINAL.TWOLINES", N10},
    {"GetCfgSecondPrintBill", GetCfgSecondPrintBill, "TERMINAL.SECONDPRINTBILL", N10},
    {"GetCfgSecondPrintFast", GetCfgSecondPrintFast, "TERMINAL.SECONDPRINTFAST", N10},
    {"GetCfgFactoryMode", GetCfgFactoryMode, "TERMINAL.FACTORYMODE", N10},
    {"GetShiftStatus", GetShiftStatus, "SHIFT.STATUS", N10},
    {"GetShiftNo", GetShiftNo, "SHIFT.NO", N10},
    {"GetCfgAutoRrn", GetCfgAutoRrn, "TRANSACTION.AUTO_RRN", N10},
    {"GetCfgLimitShowTranWithPass", GetCfgLimitShowTranWithPass, "TERMINAL.LIMITSHOWTRANWITHPASS", N10},
    {"GetShiftAutoChange", GetShiftAutoChange, "SHIFT.AUTOCHANGE", N10},
    {"LoadShiftNo", LoadShiftNo, "SHIFT.NO", N10},
    {"GetCfgBarcode", GetCfgBarcode, "TERMINAL.BARCODE", N3},
    {"GetCfgQrCode", GetCfgQrCode, "TERMINAL.QRCODE", N3},
    {"GetCfgPinpadMode", GetCfgPinpadMode, "TRANSACTION.PINPAD", N3},
    {"GetCfgPinpadModeB", GetCfgPinpadModeB, "TRANSACTION.PINPAD", N3},
    {"GetCfgPcPosSwipe", GetCfgPcPosSwipe, "TRANSACTION.PCPOSSWIPE", N3},
    {"GetCfgPcPos", GetCfgPcPos, "TRANSACTION.PCPOS", N3},
    {"IsSecondPrintOn", IsSecondPrintOn, "TERMINAL.SECONDPRINT", FLAG},
    {"IsPrintSerialOn", IsPrintSerialOn, "TERMINAL.PRINTSERIAL", FLAG},
    {"IsMultiMerchantOn", IsMultiMerchantOn, "MUlTIMERCHANT.STATUS", FLAG},
    {"IsUp50Enabled", IsUp50Enabled, "TRANSACTION.UP50", FLAG},
    {"IsScheduleReverse", IsScheduleReverse, "TRANSACTION.SCHEDULE_REVERSE", FLAG},
    {"IsTashimOn", IsTashimOn, "TASHIM.STATUS", FLAG},
    {"IsSpecialSalePrintOn", IsSpecialSalePrintOn, "SPECIAL_SALE.PRINT", FLAG},
    {"IsChabaharSpecialBill", IsChabaharSpecialBill, "TERMINAL.CHABAHARSPECIALBILL", FLAG},
    {"IsTaxOrgEnabled", IsTaxOrgEnabled, "TRANSACTION.TAXORG", FLAG},
};

TEST_F(ConfigAccessTest, getters_and_flag_readers_convert_the_cut_value) {
  // One stored text with the result expected for each kind. The 20-digit row shows the cuts: N10
  // gives 123456789 and N3 gives 12. Text that is no number gives 0, like an absent key.
  struct Value {
    const char* text;  // nullptr: key absent
    int n10, n3, flag;
  } values[] = {
      {nullptr, 0, 0, 0},
      {"2", 2, 2, 1},
      {"12", 12, 12, 1},
      {"0", 0, 0, 0},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {"-7", -7, -7, 1},
      {"0009", 9, 0, 0},  // the 3-byte buffer keeps "00"
      {"12345678901234567890", 123456789, 12, 1},
  };
  for (const Getter& g : kGetters) {
    for (const Value& v : values) {
      // The store starts empty for each of the 25 * 9 combinations; otherwise the absent-key row
      // would find the value left by an earlier getter of the same key.
      fs::remove("INTERNALCFG.XML");
      ReopenStore();
      if (v.text) Put(g.key, v.text);
      const int expected = g.kind == N10 ? v.n10 : g.kind == N3 ? v.n3 : v.flag;
      EXPECT_EQ(g.fn(), expected) << g.name << " of " << (v.text ? v.text : "absent key");
    }
  }
  Put("SHIFT.NO", "12");
  // LoadShiftNo also writes the number into the transaction record; -1 makes sure the 12 found
  // there comes from this call.
  g_TranObj.nShiftNo = -1;
  EXPECT_EQ(LoadShiftNo(), 12);
  EXPECT_EQ(g_TranObj.nShiftNo, 12);
}

TEST_F(ConfigAccessTest, main_terminal_is_selected_by_its_first_eight_characters) {
  Put("ACQS._1.HOST.TID", "12345678");
  // A ninth character is ignored, but seven matching characters are not enough, and an empty
  // selection is not the main terminal.
  const std::pair<const char*, int> cases[] = {
      {"12345678", 1}, {"123456789", 1}, {"12345679", 0}, {"1234567", 0}, {"", 0}};
  for (const auto& [selection, expected] : cases) {
    snprintf(m_szTerminal, sizeof m_szTerminal, "%s", selection);
    EXPECT_EQ(IsMainTerminalSelected(), expected) << '"' << selection << '"';
  }
}

TEST_F(ConfigAccessTest, merchant_name_follows_the_selected_terminal) {
  Put("ACQS._1.HOST.TID", "11111111");
  Put("TERMINAL.NAME", "Main shop");
  Put("MUlTIMERCHANT._2.TID", "22222222");
  Put("MUlTIMERCHANT._2.NAME", "Second shop");
  // The same terminal number as slot 2, so the lookup must stop at the first match and give
  // "Second shop".
  Put("MUlTIMERCHANT._5.TID", "22222222");
  Put("MUlTIMERCHANT._5.NAME", "Fifth shop");
  Put("MUlTIMERCHANT._8.TID", "88888888");
  Put("MUlTIMERCHANT._8.NAME", "Eighth shop");
  // Slot 9 lies beyond the slots searched: its number is stored, yet selecting it gives 0 and the
  // main name.
  Put("MUlTIMERCHANT._9.TID", "99999999");
  Put("MUlTIMERCHANT._9.NAME", "Ninth shop");
  struct Case {
    const char* selection;
    int result;
    const char* name;
  } cases[] = {{"11111111", 1, "Main shop"},
               {"222222229", 1, "Second shop"},
               {"88888888", 1, "Eighth shop"},
               {"99999999", 0, "Main shop"},
               {"12121212", 0, "Main shop"}};
  for (const Case& c : cases) {
    snprintf(m_szTerminal, sizeof m_szTerminal, "%s", c.selection);
    char name[50];
    // Filled without a terminator, so the comparison shows whether a name was really written; it
    // must be there even when the result is 0.
    memset(name, '#', sizeof name);
    EXPECT_EQ(GetMerchantNameOfTerminal(name), c.result) << c.selection;
    EXPECT_STREQ(name, c.name) << c.selection;
  }
}

}  // namespace
