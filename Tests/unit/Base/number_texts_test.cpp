// Number texts against the real configuration store and platform clock: the
// "0x.." byte list (skipped items, either case, non-digits as 0, the item limit),
// BCD packing that never writes past its size (the heap buffer is exactly that
// size, so ASan sees any overrun), the QR invoice number copied out, the binary
// sizes and the clock's timestamp.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NumberTexts.h"
#include "config.h"
#include "sys.h"
#include "temp_home.h"

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
  return s;
}

TEST(NumberTexts, hex_byte_list_takes_only_four_character_0x_items) {
  const struct {
    const char* text;
    int max;
    int count;
    const char* bytes;  // the first max bytes of out afterwards (out starts as EE..)
  } cases[] = {
      {"0x1F, 0xa0,0x0G", 4, 3, "1FA000EE"},          // G reads as 0
      {"0x1, 0x123,1F,0X1F,0x7e", 4, 1, "7EEEEEEE"},  // wrong lengths and "0X" are skipped
      {"0x01,0x02,0x03", 2, 2, "0102"},               // never more than max
      {"  ,, 0xFF ,", 2, 1, "FFEE"},                  // runs of separators
      {"", 3, 0, "000000"},                           // empty: cleared
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(static_cast<size_t>(c.max), 0xEE);
    EXPECT_EQ(ParseHexByteList(out.data(), c.text, c.max), c.count) << c.text;
    EXPECT_EQ(Hex(out.data(), out.size()), c.bytes) << c.text;
  }
}

TEST(NumberTexts, bcd_packing_never_passes_its_size) {
  const struct {
    const char* text;
    int size;
    const char* bytes;
  } cases[] = {
      {"1234567890", 2, "1234"},  // ten digits into two bytes: the first four
      {"1234", 4, "12340000"},    // the rest zero-filled
      {"987", 2, "9800"},         // an odd last digit is left out, as AscToBcd does
  };
  for (const auto& c : cases) {
    std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(c.size)]);
    memset(out.get(), 0xEE, static_cast<size_t>(c.size));
    AscToBcdZ(out.get(), c.text, c.size);
    EXPECT_EQ(Hex(out.get(), static_cast<size_t>(c.size)), c.bytes) << c.text;
  }
}

TEST(NumberTexts, binary_number_of_each_size_in_memory_order) {
  uint8_t out[6];
  memset(out, 0xEE, sizeof out);
  NumTextToBinary(out, "258", 1);
  EXPECT_EQ(Hex(out, 2), "02EE");  // 258 cut to a byte
  int16_t s = 0;
  NumTextToBinary(&s, "-2", 2);
  EXPECT_EQ(s, -2);
  int32_t l = 0;
  NumTextToBinary(&l, "123456789", 4);
  EXPECT_EQ(l, 123456789);
  memset(out, 0xEE, sizeof out);
  NumTextToBinary(out, "5", 3);
  EXPECT_EQ(Hex(out, 6), "EEEEEEEEEEEE");
}

class NumberTextsStore : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitializeConfig("INTERNALCFG.XML", nullptr, nullptr), 0); }
  TempHome home_;
};

TEST_F(NumberTextsStore, qr_invoice_number_is_copied_out_cut_to_two_characters) {
  const struct {
    const char* value;  // nullptr: the key is absent
    const char* out;
  } cases[] = {{nullptr, ""}, {"7", "7"}, {"123", "12"}};
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      ASSERT_EQ(PutCfgData("QRTRANSACTION.INVOICENUMBER", c.value, (int)strlen(c.value)), 0);
    }
    char out[8];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(GetQrInvoiceNumber(out), 1);
    EXPECT_STREQ(out, c.out);
    EXPECT_EQ(out[3], 'x') << "three bytes at most";
  }
}

TEST(NumberTextsClock, timestamp_is_20_and_the_clock_digits) {
  const uint8_t set[6] = {0x25, 0x01, 0x07, 0x09, 0x05, 0x03};
  ASSERT_EQ(sysSetTime(set), 0);
  char out[16];
  memset(out, 'x', sizeof out);
  GetTimeHexText(out);
  EXPECT_EQ(std::string(out).substr(0, 12), "202501070905");
  EXPECT_EQ(strlen(out), 14u);
}

}  // namespace
