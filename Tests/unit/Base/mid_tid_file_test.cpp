// The merchant and terminal identifier file of factory mode on real files: what
// reaches the store from a valid file, what a missing or malformed file leaves
// alone, and the 100 bytes the writer produces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MidTidFile.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Loads and saves ZORVAMIDTID, a text of merchant, terminal and count split by '|' in a 100-byte
// block filled up with zeros, and checks the result through the configuration store. SetUp puts
// three known old values in the store, so a refused load shows as those values still standing,
// which ExpectUnchanged tests. Accepted loads are compared field by field, and the save test
// compares the raw bytes and then loads them back.
class MidTidFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
    ASSERT_EQ(PutCfgData("ACQS._1.HOST.TID", "OLDTID01", 8), 0);
    ASSERT_EQ(PutCfgData("ACQS._1.HOST.MID", "OLDMERCHANT0001", 15), 0);
    ASSERT_EQ(PutCfgData("MUlTIMERCHANT.COUNT", "1", 1), 0);
  }
  static void ExpectUnchanged(const std::string& what) {
    EXPECT_EQ(StoredValue("ACQS._1.HOST.TID"), "OLDTID01") << what;
    EXPECT_EQ(StoredValue("ACQS._1.HOST.MID"), "OLDMERCHANT0001") << what;
    EXPECT_EQ(StoredValue("MUlTIMERCHANT.COUNT"), "1") << what;
  }
  TempHome home_{false};
};

TEST_F(MidTidFileTest, valid_file_stores_fixed_length_identifiers_and_the_count) {
  // The store takes at most 15, 8 and 2 characters: "12345678901234567890|1234567890|123" gives
  // "123456789012345", "12345678" and "12". Shorter identifiers are filled with zeros to full
  // length, while the count is stored as it is.
  struct Case {
    std::string file, tid, mid, count;
  } cases[] = {
      {"123456789012345|12345678|2" + std::string(74, '\0'), "12345678", "123456789012345", "2"},
      {"12345678901234567890|1234567890|123", "12345678", "123456789012345", "12"},
      {"9876|4321|3", "4321\0\0\0\0"s, "9876\0\0\0\0\0\0\0\0\0\0\0"s, "3"},
      {std::string(100, '7') + "|1|1", "", "", ""},  // fields past the 100 bytes read: unchanged
  };
  for (const Case& c : cases) {
    // Run again for each case, or the refused last case would be compared with the "4321" stored
    // by the case before it.
    SetUp();
    WriteFileBytes("ZORVAMIDTID", c.file);
    if (c.tid.empty()) {
      EXPECT_EQ(LoadMidTidFile(), -1);
      ExpectUnchanged(c.file.substr(0, 20));
      continue;
    }
    EXPECT_EQ(LoadMidTidFile(), 0) << c.file;
    EXPECT_EQ(StoredValue("ACQS._1.HOST.TID"), c.tid) << c.file;
    EXPECT_EQ(StoredValue("ACQS._1.HOST.MID"), c.mid) << c.file;
    EXPECT_EQ(StoredValue("MUlTIMERCHANT.COUNT"), c.count) << c.file;
  }
}

TEST_F(MidTidFileTest, missing_or_malformed_file_leaves_the_identifiers) {
  EXPECT_EQ(LoadMidTidFile(), -1);
  ExpectUnchanged("missing file");
  // The s suffix keeps zero bytes in the string. An octal escape takes three digits, so "\0002" is
  // a zero byte and then '2': the count field begins with a zero and counts as empty.
  const std::string files[] = {"",
                               "123456789012345",
                               "\0\0\0\0"s,
                               "123456789012345|12345678",
                               "|12345678|2",
                               "123456789012345||2",
                               "123456789012345|12345678|",
                               "123456789012345|12345678|\0002"s};
  for (const std::string& f : files) {
    WriteFileBytes("ZORVAMIDTID", f);
    EXPECT_EQ(LoadMidTidFile(), -1) << '"' << f << '"';
    ExpectUnchanged('"' + f + '"');
  }
}

TEST_F(MidTidFileTest, save_writes_exactly_the_first_hundred_bytes_and_load_reads_them) {
  ASSERT_EQ(SaveMidTidFile("123456789012345", "12345678", 2), 0);
  // 15 + 1 + 8 + 1 + 1 = 26 characters of text, so 74 zeros complete the 100 bytes.
  EXPECT_EQ(ReadFileBytes("ZORVAMIDTID"), "123456789012345|12345678|2" + std::string(74, '\0'));
  ASSERT_EQ(LoadMidTidFile(), 0);
  EXPECT_EQ(StoredValue("ACQS._1.HOST.MID"), "123456789012345");

  // An existing longer file keeps its bytes after the first 100 (not truncated).
  WriteFileBytes("ZORVAMIDTID", std::string(300, 'z'));
  ASSERT_EQ(SaveMidTidFile("1", "2", 3), 0);
  EXPECT_EQ(ReadFileBytes("ZORVAMIDTID"), "1|2|3" + std::string(95, '\0') + std::string(200, 'z'));

  // An over-long text is cut inside the 100 bytes.
  const std::string longMid(150, 'm');
  fs::remove("ZORVAMIDTID");
  ASSERT_EQ(SaveMidTidFile(longMid.c_str(), "12345678", 2), 0);
  EXPECT_EQ(ReadFileBytes("ZORVAMIDTID"), std::string(99, 'm') + '\0');
}

}  // namespace
