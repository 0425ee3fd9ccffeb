// Amount texts: separators, leading zeros, padding, the 12-digit sum and the
// decimal-point forms, each as a table of input and expected text.
#include <gtest/gtest.h>

#include <string>

#include "AmountFormat.h"

// Feeds fixed amount texts, packed digit bytes and cent values to the formatting helpers and
// compares the exact strings that come back. Some helpers return a string, some rewrite the buffer
// they are given and some fill a separate output, so the in-place ones work on a copy in a buffer
// with room to grow. Where a length is returned it is checked against the expected text too. The
// tests share no variables.
TEST(AmountFormat, format_amount_commas_groups_by_three_and_keeps_zeros) {
  const char* cases[][2] = {
      {"", ""},
      {"999", "999"},
      {"1000", "1,000"},
      {"7654321", "7,654,321"},
      {"000001000", "000,001,000"},
      {"123456789012", "123,456,789,012"},
      {"12ab56", "12a,b56"},  // any character counts as a digit
  };
  for (auto& c : cases) EXPECT_STREQ(c[1], FormatAmountCommas(c[0])) << "input " << c[0];
}

TEST(AmountFormat, insert_separator_groups_from_the_end_and_stops_at_a_blank) {
  const char* cases[][2] = {
      {"7654321", "7,654,321"},    {"765", "765"}, {"1000", "1,000"}, {"", ""}, {"123456", "123,456"},
      {"12 345678", "12 345,678"},  // blank before the second group: it and all left of it suppressed
      {"1 234 567", "1 234 567"},   // blank where the first separator would go
  };
  for (auto& c : cases) {
    char buf[64];
    strcpy(buf, c[0]);
    EXPECT_STREQ(c[1], InsertSeparator(buf, ',', 3)) << "input " << c[0];
  }
  // Eight digits, one separator and the terminator need 10 bytes, so the text can grow inside this
  // buffer.
  char four[16] = "12345678";
  EXPECT_STREQ("1234.5678", InsertSeparator(four, '.', 4));
  EXPECT_EQ(nullptr, InsertSeparator(nullptr, ',', 3));
  // A group size of 0 must leave the text as it is.
  char zero[8] = "1234";
  EXPECT_STREQ("1234", InsertSeparator(zero, ',', 0));
}

TEST(AmountFormat, strip_leading_zeros_and_strip_zeros_copy) {
  const char* cases[][2] = {
      {"000000012000", "12000"}, {"000", "0"}, {"", "0"}, {"0", "0"}, {"120", "120"}, {"0a0", "a0"}};
  for (auto& c : cases) {
    char buf[32];
    strcpy(buf, c[0]);
    EXPECT_STREQ(c[1], StripLeadingZeros(buf)) << "input " << c[0];
    char out[32];
    // The filler shows how far the copy wrote: out[n] must still be '#', because the result is a
    // counted run of characters without a terminator. An empty input gives "0", so n is 1 there.
    memset(out, '#', sizeof out);
    int n = StripZerosCopy(c[0], out);
    EXPECT_EQ(std::string(c[1]), std::string(out, (size_t)n)) << "input " << c[0];
    EXPECT_EQ('#', out[n]) << "no terminator for " << c[0];
  }
}

TEST(AmountFormat, add_amount_str12_adds_with_carry_and_drops_the_last) {
  const char* cases[][3] = {
      {"999999999999", "1", "000000000000"},
      {"000000012000", "500", "000000012500"},
      {"1", "9", "000000000010"},
      {"", "", "000000000000"},
      {"5", "999999999995", "000000000000"},
      {"1999999999999", "1", "000000000000"},  // over-long input keeps its last 12 digits
  };
  for (auto& c : cases) {
    // Twelve digits and the terminator; a carry out of the twelfth digit is lost, so 5 +
    // 999999999995 gives twelve zeros.
    char r[13];
    AddAmountStr12(c[0], c[1], r);
    EXPECT_STREQ(c[2], r) << c[0] << " + " << c[1];
  }
}

TEST(AmountFormat, decimal_point_forms) {
  const char* cases[][2] = {{"", "0.00"}, {"5", "0.05"}, {"12", "0.12"}, {"123", "1.23"}, {"98765", "987.65"}};
  for (auto& c : cases) {
    char buf[32];
    strcpy(buf, c[0]);
    // The return value is the new length: "5" grows to "0.05", so the buffer needs up to three
    // bytes more than the input.
    EXPECT_EQ((int)strlen(c[1]), InsertDecimalPoint(buf));
    EXPECT_STREQ(c[1], buf) << "input " << c[0];
  }
  // Six bytes hold twelve packed decimal digits, the last byte being the two decimals: 0x01, 0x23
  // reads as 123 and prints as 1.23.
  struct {
    unsigned char bcd[6];
    const char* text;
  } amounts[] = {{{0, 0, 0, 0, 0, 0}, "0.00"},
                 {{0, 0, 0, 0, 0x01, 0x23}, "1.23"},
                 {{0x12, 0x34, 0x56, 0x78, 0x90, 0x12}, "1234567890.12"},
                 {{0, 0, 0, 0, 0, 0x07}, "0.07"}};
  for (auto& a : amounts) {
    char out[16];
    EXPECT_EQ((int)strlen(a.text), FormatAmountDecimal(a.bcd, out));
    EXPECT_STREQ(a.text, out);
  }
  // The -5 case guards the sign: its whole part is 0, which cannot carry a minus by itself.
  struct {
    int v;
    const char* text;
  } cents[] = {{0, "0.00"}, {5, "0.05"}, {12345, "123.45"}, {-150, "-1.50"}, {-5, "-0.05"}};
  for (auto& c : cents) {
    char out[24];
    EXPECT_EQ((int)strlen(c.text), FormatCents(out, c.v));
    EXPECT_STREQ(c.text, out) << c.v;
  }
}

TEST(AmountFormat, fill_helpers) {
  char buf[64];
  strcpy(buf, "123");
  PadZerosLeft(buf, 6);
  EXPECT_STREQ("000123", buf);
  strcpy(buf, "1234567");
  PadZerosLeft(buf, 6);
  EXPECT_STREQ("1234567", buf);

  strcpy(buf, "42");
  PadLeft(buf, 5, '*');
  EXPECT_STREQ("***42", buf);
  strcpy(buf, "42");
  PadLeftInPlace(buf, 4, ' ');
  EXPECT_STREQ("  42", buf);
  strcpy(buf, "12345");
  PadLeftInPlace(buf, 4, ' ');
  EXPECT_STREQ("12345", buf);

  char dst[32];
  PadLeftWith('0', 13, "12070160", dst);
  EXPECT_STREQ("0000012070160", dst);
  // A width smaller than the text copies it whole; this helper never cuts here, unlike PadString
  // below.
  PadLeftWith('0', 3, "12070160", dst);
  EXPECT_STREQ("12070160", dst);

  // The sign of n picks the side: positive fills on the right, negative on the left. Longer text
  // keeps its first |n| characters either way, and 0 empties it.
  struct {
    const char* in;
    int n;
    const char* out;
  } pads[] = {{"abc", 5, "abc.."}, {"abc", -5, "..abc"}, {"abcdef", 4, "abcd"}, {"abcdef", -4, "abcd"}, {"ab", 0, ""}};
  for (auto& p : pads) {
    strcpy(buf, p.in);
    EXPECT_EQ((int)strlen(p.out), PadString(buf, p.n, '.'));
    EXPECT_STREQ(p.out, buf) << p.in << " " << p.n;
  }

  strcpy(buf, "7");
  ZeroPadLeftN(buf, 3);
  EXPECT_STREQ("007", buf);
}

TEST(AmountFormat, persian_digits_drop_other_characters) {
  // Each Persian digit takes two UTF-8 bytes, so the three digits of "1,20" come out as six bytes.
  EXPECT_STREQ("\xDB\xB1\xDB\xB2\xDB\xB0", ToPersianDigits("1,20"));
  EXPECT_STREQ("\xDB\xB9", ToPersianDigits("a9b"));
  EXPECT_STREQ("", ToPersianDigits("abc"));
}
