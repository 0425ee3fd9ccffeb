// Amount texts of the older module from digit strings: leading zeros, groups,
// decimals padded, the sign and the currency, and the 40-digit cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AmountDigits.h"

namespace {

TEST(AmountDigits, integer_part_groups_decimals_sign_and_currency) {
  const std::string fifty(50, '9');
  const struct {
    const char* currency;
    std::string digits;
    int decimals, flags;
    std::string text;
  } cases[] = {
      {nullptr, "0001250000", 0, 0x80, "1,250,000"},
      {nullptr, "1250000", 0, 0, "1250000"},
      {nullptr, "", 0, 0x80, "0"},
      {nullptr, "000", 2, 0, "0.00"},
      {nullptr, "5", 2, 0, "0.05"},
      {nullptr, "12345", 2, 0x80, "123.45"},
      {nullptr, "1234567", 3, 0x80 | 0x40, "-1,234.567"},
      {"IRRX", "100", 0, 0, "IRR 100"},
      {"$", "7", 0, 0x40, "$ -7"},
      {nullptr, fifty, 0, 0, std::string(40, '9')},
      {nullptr, fifty, 0, 0x80, "9,999,999,999,999,999,999,999,999,999,999,999,999,999"},
  };
  for (const auto& c : cases) {
    char out[AMOUNT_TEXT_SIZE];
    memset(out, 'x', sizeof out);
    int n = FormatAmountStr(c.currency, c.digits.c_str(), c.decimals, out, c.flags);
    EXPECT_EQ(std::string(out), c.text) << c.digits << " " << c.decimals;
    EXPECT_EQ(n, int(c.text.size()));
    EXPECT_LT(size_t(n), sizeof out);
  }
}

}  // namespace
