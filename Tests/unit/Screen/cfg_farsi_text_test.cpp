// Stored shop texts read as UTF-8: the host's Iran System bytes (zero-padded) are
// shaped, UTF-8 Farsi from provisioning is kept, and the result always ends on a
// whole character within the output buffer.
#include <gtest/gtest.h>

#include <string>

#include "ConfigAccess.h"
#include "FarsiShape.h"
#include "config.h"
#include "temp_home.h"

namespace {

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

class CfgFarsiText : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    ASSERT_EQ(OpenConfigStore(), 0);
    testing::internal::GetCapturedStdout();
  }
  static void Store(const std::string& value) {
    ASSERT_EQ(PutCfgData("RECEIPT.HEADER.LN1", value.data(), int(value.size())), 0);
  }
  static std::string Read(int bytes, int outSize, int* length = nullptr) {
    std::string out(size_t(outSize) + 8, '\x55');
    int n = ReadCfgFarsiText("RECEIPT.HEADER.LN1", bytes, &out[0], outSize);
    if (length != nullptr) *length = n;
    EXPECT_EQ(out.substr(size_t(outSize), 8), std::string(8, '\x55')) << "written past out";
    return std::string(out.c_str());
  }

  TempHome home_{false};
};

TEST_F(CfgFarsiText, each_stored_form_reads_as_utf8) {
  const std::string shop =
      "\xD9\x81\xD8\xB1\xD9\x88\xD8\xB4\xDA\xAF\xD8\xA7\xD9\x87 \xD9\x86\xD9\x85\xD9\x88\xD9\x86\xD9\x87";
  struct Case {
    const char* name;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"Iran System, zero-padded as the host stores it", std::string("\x93\xF9", 2) + std::string(38, '\0'),
       "\xEF\xBA\x91\xEF\xBB\xAA"},
      {"UTF-8 Farsi from provisioning", shop, shop},
      {"UTF-8 Farsi with Latin letters and digits", "Shop 12 " + shop, "Shop 12 " + shop},
      {"Latin text is taken as Iran System: digits become Persian", "A1", "A\xDB\xB1"},
      {"an unmapped byte", "\xFF", "\xEF\xBF\xBD"},
      {"nothing stored", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.stored);
    int n = -1;
    std::string got = Read(40, 128, &n);
    EXPECT_EQ(Hex(got), Hex(c.expected));
    EXPECT_EQ(n, int(got.size()));
  }
  // Not valid UTF-8 as a whole: every byte is taken as Iran System.
  Store(shop + "\xC0");
  std::string shaped = Read(40, 128);
  EXPECT_EQ(shaped.find(shop), std::string::npos);
  EXPECT_NE(shaped.find("\xEF\xBF\xBD"), std::string::npos) << Hex(shaped);

  EXPECT_EQ(ReadCfgFarsiText("NO.SUCH.KEY", 40, nullptr, 0), 0);
  char out[8] = "x";
  EXPECT_EQ(ReadCfgFarsiText("NO.SUCH.KEY", 40, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(CfgFarsiText, texts_are_cut_back_to_whole_characters) {
  // 30 two-byte letters: 40 bytes read hold 20 of them; a 41-byte read cuts the
  // 21st, which is left out rather than turning the text into Iran System.
  std::string letters;
  for (int i = 0; i < 30; ++i) letters += "\xD8\xA8";
  Store(letters);
  EXPECT_EQ(Read(40, 128), letters.substr(0, 40));
  EXPECT_EQ(Read(41, 128), letters.substr(0, 40));
  EXPECT_EQ(Read(500, 128), letters);
  // A small output keeps whole letters only.
  EXPECT_EQ(Read(40, 10), letters.substr(0, 8));
  EXPECT_EQ(Read(40, 2), "");
  EXPECT_EQ(Read(40, 1), "");

  // Three-byte forms of shaped Iran System text, cut in a 12-byte output.
  Store(std::string(20, '\x93'));
  std::string shaped = Read(40, 12);
  EXPECT_EQ(shaped.size(), 9u) << Hex(shaped);
  // A long Iran System text stops at the converter's bound, on a whole character.
  Store(std::string(400, '\x93'));
  std::string longest = Read(500, 1000);
  EXPECT_LE(longest.size(), size_t(IRAN_SYSTEM_OUTPUT_MAX));
  EXPECT_EQ(longest.size() % 3, 0u);
}

}  // namespace
