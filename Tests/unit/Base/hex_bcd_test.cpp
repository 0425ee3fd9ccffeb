// Byte, hex, BCD and decimal-text conversions, the big-endian codecs and the
// checksums. Arithmetic helpers are checked against plain integer arithmetic
// on random operands; CRC-16 against an independent formulation.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>

#include "HexBcd.h"

namespace {

// Checks the conversions between bytes, hex text, BCD and decimal text, then the arithmetic,
// counters and checksums built on those forms. Most tests run a function on a small literal and
// compare the bytes as hex text through the local helper, which relies on snprintf and not on the
// code under test. Buffers are often filled with a marker first, to show where a function stops
// writing or that it adds no terminator. The arithmetic and CRC tests instead draw seeded random
// input and compare with a result computed separately.
std::string Hex(const unsigned char* p, size_t n) {
  char buf[3];
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    snprintf(buf, sizeof buf, "%02X", p[i]);
    s += buf;
  }
  return s;
}

}  // namespace

// Every hex reader of the application stands on HexNibble: each of its digit
// sets is checked on all 256 characters against the C library's classes and
// strtol, and NibbleToHex against printf.
TEST(HexBcd, hex_nibble_agrees_with_the_c_library_on_every_character) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const char text[2] = {ch, '\0'};
    const int value = isxdigit(c) ? static_cast<int>(strtol(text, nullptr, 16)) : -1;
    const bool lower = c >= 'a' && c <= 'f';
    EXPECT_EQ(value, HexNibble(ch, HEX_EITHER_CASE)) << "character " << c;
    EXPECT_EQ(lower ? -1 : value, HexNibble(ch, HEX_UPPER_CASE)) << "character " << c;
    EXPECT_EQ(isdigit(c) ? c - '0' : -1, HexNibble(ch, HEX_DECIMAL)) << "character " << c;
  }
  for (int v = 0; v < 16; ++v) {
    char expected[2];
    snprintf(expected, sizeof expected, "%X", v);
    EXPECT_EQ(expected[0], NibbleToHex(v));
    EXPECT_EQ(expected[0], NibbleToHex(v + 0x50)) << "only the low four bits count";
  }
}

TEST(HexBcd, nibble_writers_handle_odd_counts) {
  const unsigned char b[3] = {0x12, 0xAB, 0xF0};
  char out[16];
  memset(out, '#', sizeof out);
  // The count is in nibbles, not bytes: 5 takes 12 and AB whole and the high half of F0. The
  // marker after the F must survive.
  EXPECT_EQ(5, BinToHexAscii(out, b, 5));
  EXPECT_EQ("12ABF#", std::string(out, 6));  // no terminator
  EXPECT_EQ(4, BinToHexAsciiZ(out, b, 4));
  EXPECT_STREQ("12AB", out);
  // A BCD clock comes out as its digits.
  const unsigned char clock[6] = {0x25, 0x01, 0x07, 0x09, 0x05, 0x03};
  char text[13];
  BinToHexAsciiZ(text, clock, 12);
  EXPECT_STREQ("250107090503", text);
}

TEST(HexBcd, hex_ascii_to_bin_maps_every_character) {
  struct {
    const char* text;
    int n;
    const char* hex;
  } cases[] = {
      {"250107090503", 12, "250107090503"},
      {"aBcDeF", 6, "ABCDEF"},
      {":;<=>?", 6, "ABCDEF"},
      {"G!z~", 4, "FFFF"},  // anything else reads as 15
      {"123", 3, "1230"},   // odd: the last low nibble stays 0
      {"2501071200AA", 12, "2501071200AA"},
  };
  for (auto& c : cases) {
    unsigned char out[8];
    memset(out, 0x5A, sizeof out);
    EXPECT_EQ((c.n + 1) / 2, HexAsciiToBin(out, c.text, c.n));
    EXPECT_EQ(c.hex, Hex(out, (size_t)(c.n + 1) / 2)) << c.text;
    EXPECT_EQ(0x5A, out[(c.n + 1) / 2]);
  }
}

TEST(HexBcd, pair_readers) {
  unsigned char out[8];
  memset(out, 0, sizeof out);
  HexStrToBin("0a1B", out, 2);
  EXPECT_EQ("0A1B", Hex(out, 2));
  HexStrToBin("00", out, 1);
  EXPECT_EQ(0x00, out[0]);

  // strict is the result of HexStrToBytes and loose that of HexToBytes. A bad first digit ends
  // both with the pairs read so far, so "0AZZ" gives 1 and 1. A bad second digit makes the strict
  // one return 0 and is counted by the loose one, so "0A1G" gives 0 and 2. A count of 0 means up
  // to the end of the text.
  struct {
    const char* text;
    int n;
    int strict;
    int loose;
  } cases[] = {
      {"0A1G", 2, 0, 2}, {"0AZZ", 2, 1, 1}, {"0a1b", 0, 2, 2}, {"", 0, 0, 0}, {"G0", 1, 0, 0}, {"ABCD", 1, 1, 1},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.strict, HexStrToBytes(out, c.text, c.n)) << c.text;
    EXPECT_EQ(c.loose, HexToBytes(out, c.text, c.n)) << c.text;
  }
  HexToBytes(out, "0A1G", 2);
  EXPECT_EQ("0A10", Hex(out, 2));  // a bad second digit counts as 16, OR-ed in
  HexStrToBytes(out, "0a1b", 0);
  EXPECT_EQ("0A1B", Hex(out, 2));

  EXPECT_EQ(0x7F, HexPairValue("7f"));
  EXPECT_EQ(0x0A, HexPairValue("0A"));
  EXPECT_EQ(-4, HexPairValue("0,"));  // not hex: value minus '0', for the TLV reader to reject
  EXPECT_EQ(15, HexCharValue('f'));
  EXPECT_EQ('g' - '0', HexCharValue('g'));

  char text[8];
  ByteToHexPair(0x3C, text);
  EXPECT_STREQ("3C", text);
  const unsigned char b[3] = {0x00, 0x9F, 0xFF};
  char t[7];
  BytesToHexText(t, b, 3);
  EXPECT_STREQ("009FFF", t);
}

TEST(HexBcd, big_endian_codecs) {
  unsigned char out[6];
  // The field is wider than the four significant bytes, so the value is right-aligned behind
  // zeros.
  UIntToBytesBE(0x01020304, 6, out);
  EXPECT_EQ("000001020304", Hex(out, 6));
  UIntToBytesBE(0x0123, 2, out);
  EXPECT_EQ("0123", Hex(out, 2));
  uint32_t v = 0;
  EXPECT_EQ(0x01020304u, BytesBEToUInt((const unsigned char*)"\x01\x02\x03\x04", 4, &v));
  EXPECT_EQ(0x01020304u, v);
  // The output pointer may be null; the value is returned as well.
  EXPECT_EQ(0x0123u, BytesBEToUInt((const unsigned char*)"\x01\x23", 2, nullptr));
  unsigned char p[2];
  WriteU16BE(p, 0xBEEF);
  EXPECT_EQ(0xBEEF, ReadU16BE(p));
  // A round trip alone would also pass if both functions used the opposite byte order, so the
  // first byte is checked on its own.
  EXPECT_EQ(0xBE, p[0]);
}

TEST(HexBcd, hex_text_writers_agree) {
  const unsigned char b[4] = {0xDE, 0xAD, 0x01, 0x7F};
  char a[9], c[9], d[9], e[9], f[9];
  // BinToHex and BinToHexChars write no terminator. The marker shows this at index 8, and their
  // results are compared by length and not as C strings.
  memset(d, '#', sizeof d);
  memset(f, '#', sizeof f);
  BytesToHexStr(a, b, 4);
  BinToHexStr(c, b, 4);
  BinToHex(d, b, 4);
  BinToHexZ(e, b, 4);
  EXPECT_EQ(1, BinToHexChars(f, b, 4));
  EXPECT_STREQ("DEAD017F", a);
  EXPECT_STREQ("DEAD017F", c);
  EXPECT_STREQ("DEAD017F", e);
  EXPECT_EQ("DEAD017F#", std::string(d, 9));
  EXPECT_EQ("DEAD017F#", std::string(f, 9));
  EXPECT_EQ('A', NibbleToHex(10));
  EXPECT_EQ('7', NibbleToHex(7));

  unsigned char out[3];
  // '=' has the code 0x3D, and its low nibble gives the D.
  AscToBcd("12aF9=", 6, out);
  EXPECT_EQ("12AF9D", Hex(out, 3));
  EXPECT_EQ(0, HexCharToNibble('0'));
  EXPECT_EQ(9, HexCharToNibble('9'));
  EXPECT_EQ(10, HexCharToNibble('A'));
  EXPECT_EQ(15, HexCharToNibble('F'));
  EXPECT_EQ(0xC5, HexPairToByte('C', '5'));
}

TEST(HexBcd, bcd_and_decimal_codecs) {
  EXPECT_EQ(0x42, ByteToBcd(42));
  EXPECT_EQ(0x99, ByteToBcd(99));
  unsigned char a[4], b[4];
  IntToBcd(a, 1234567, 4);
  ULongToBcd(1234567, 4, b);
  EXPECT_EQ("01234567", Hex(a, 4));
  EXPECT_EQ("01234567", Hex(b, 4));
  // Two bytes hold four digits, so the high part of 123456789 is dropped without notice and 6789
  // remains.
  ULongToBcd(123456789, 2, b);  // only the low digits fit
  EXPECT_EQ("6789", Hex(b, 2));
  long v = 0;
  EXPECT_EQ(1234567, BcdToLong(a, 4, &v));
  EXPECT_EQ(1234567, v);
  EXPECT_EQ(1234567u, BcdToUInt(a, 4));
  EXPECT_EQ(4, HiNibble(0x4B));
  EXPECT_EQ(11, LoNibble(0x4B));
  EXPECT_EQ(59, BcdByteToInt(0x59));

  char out[24];
  EXPECT_EQ(6, IntToDecStr(out, 42, 6));
  EXPECT_STREQ("000042", out);
  // A width of 0 still yields one digit for the value 0. With a width given, short values are
  // filled with zeros and long ones lose their leading digits, as 98765 in 3 shows.
  EXPECT_EQ(1, IntToDecStr(out, 0, 0));
  EXPECT_STREQ("0", out);
  EXPECT_EQ(3, IntToDecStr(out, 98765, 3));
  EXPECT_STREQ("765", out);
}

TEST(HexBcd, bcd_and_decimal_arithmetic_match_integers) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 2000; ++i) {
    // Operands stay below 10^8, so that each fits the eight digits of four BCD bytes and a sum can
    // overflow by one carry at most.
    unsigned long long x = rng() % 100000000ULL, y = rng() % 100000000ULL;
    // Two random operands are practically never equal, so equality is forced on every seventh
    // round to reach the border of the less-than result.
    if (i % 7 == 0) y = x;
    unsigned char bx[4], by[4], r[4];
    IntToBcd(bx, x, 4);
    IntToBcd(by, y, 4);
    int carry = BcdAdd(bx, by, 4, r);
    EXPECT_EQ((x + y) / 100000000ULL, (unsigned long long)carry);
    EXPECT_EQ((x + y) % 100000000ULL, BcdToUInt(r, 4)) << x << "+" << y;
    // The digits hold the distance between the operands and the return value holds the sign: 3 - 5
    // would store 2 and return 1.
    int less = BcdSubAbs(bx, by, 4, r);
    EXPECT_EQ(x < y ? 1 : 0, less);
    EXPECT_EQ(x < y ? y - x : x - y, BcdToUInt(r, 4)) << x << "-" << y;
    // BcdAddN adds into its first operand, so r must start as a copy of bx and ends with the same
    // digits and carry as BcdAdd.
    memcpy(r, bx, 4);
    EXPECT_EQ(carry, BcdAddN(r, by, 4));
    EXPECT_EQ((x + y) % 100000000ULL, BcdToUInt(r, 4));

    char sx[9], sy[9], sum[10], diff[9], prod[20];
    snprintf(sx, sizeof sx, "%08llu", x);
    snprintf(sy, sizeof sy, "%08llu", y);
    EXPECT_EQ((int)((x + y) / 100000000ULL), DecStrAdd(sx, sy, 8, sum));
    EXPECT_EQ(std::to_string(x + y), std::to_string(std::stoull(sum)));
    // Eight-digit operands give nine digits, with the carry as the leading one, which is why sum
    // has room for ten characters.
    EXPECT_EQ(9u, strlen(sum));
    EXPECT_EQ(x < y ? 1 : 0, DecStrSub(sx, sy, 8, diff));
    // When x is smaller, the return value is the one thing checked; the digits in diff are
    // compared just for x >= y.
    if (x >= y) {
      EXPECT_EQ(x - y, std::stoull(diff));
    }
    // The factors go in without leading zeros. Their product is below 10^16, so it fits both prod
    // and the 64-bit value it is compared with.
    DecStrMul(std::to_string(x).c_str(), std::to_string(y).c_str(), prod);
    EXPECT_EQ(std::to_string(x * y), prod);
  }
  char prod[8];
  DecStrMul("", "12", prod);
  EXPECT_STREQ("0", prod);
  DecStrMul("000", "12", prod);
  EXPECT_STREQ("0", prod);
}

TEST(HexBcd, counters_wrap_at_both_ends) {
  unsigned char b[2] = {0x09, 0x99};
  // 0999 to 1000 carries through all the lower digits and across the byte border. The return value
  // becomes 1 just when the whole counter wraps, as from 9999 to 0000.
  EXPECT_EQ(0, BcdIncrement(b, 2));
  EXPECT_EQ("1000", Hex(b, 2));
  EXPECT_EQ(0, BcdDecrement(b, 2));
  EXPECT_EQ("0999", Hex(b, 2));
  unsigned char nines[2] = {0x99, 0x99}, zeros[2] = {0, 0};
  EXPECT_EQ(1, BcdIncrement(nines, 2));
  EXPECT_EQ("0000", Hex(nines, 2));
  EXPECT_EQ(1, BcdDecrement(zeros, 2));
  EXPECT_EQ("9999", Hex(zeros, 2));

  char t[8] = "0199";
  EXPECT_EQ(0, IncDecimalStr(t, 4));
  EXPECT_STREQ("0200", t);
  EXPECT_EQ(0, DecDecimalStr(t, 4));
  EXPECT_STREQ("0199", t);
  char top[4] = "999", bottom[4] = "000";
  EXPECT_EQ(1, IncDecimalStr(top, 3));
  EXPECT_STREQ("000", top);
  EXPECT_EQ(1, DecDecimalStr(bottom, 3));
  EXPECT_STREQ("999", bottom);
}

TEST(HexBcd, integer_texts) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 500; ++i) {
    int64_t v = (int64_t)rng();
    // Yields bases 2 to 36, the range that digits and one letter case can express. Bases 1 and 37
    // below give an empty text.
    int base = 2 + (int)(rng() % 35);
    std::string s(Int64ToBase(v, base));
    if (v != INT64_MIN) {
      EXPECT_EQ(v, std::stoll(s, nullptr, base)) << s << " base " << base;
    }
    EXPECT_EQ(std::string::npos, s.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  }
  EXPECT_STREQ("0", Int64ToBase(0, 16));
  EXPECT_STREQ("-ff", Int64ToBase(-255, 16));
  EXPECT_STREQ("", Int64ToBase(10, 37));
  EXPECT_STREQ("", Int64ToBase(10, 1));

  long out = 0;
  EXPECT_EQ(123, StrNToLong("123456", 3, &out));
  EXPECT_EQ(123, out);
  // Reading stops after 15 digits, although the text has 20 and the limit allows 40.
  EXPECT_EQ(123456789012345L, StrNToLong("12345678901234567890", 40, nullptr));

  EXPECT_EQ(3, ParseDecimal(&out, " \t x", 10));
  EXPECT_EQ(0, out);
  EXPECT_EQ(0, ParseDecimal(&out, "  42", 10));
  EXPECT_EQ(0, HexBytesToInt((const unsigned char*)"\x12\x34", &out, 2));
  EXPECT_EQ(0, out);

  EXPECT_EQ(3, CountLeadingDigits("123abc", 10));
  // The second argument caps how many characters are looked at, so two of the three digits count.
  EXPECT_EQ(2, CountLeadingDigits("123abc", 2));
  EXPECT_EQ(123, ParseLeadingInt("123abc", 10));
  EXPECT_EQ(12, ParseLeadingInt("123abc", 2));
  EXPECT_EQ(0, ParseLeadingInt("x1", 2));
}

TEST(HexBcd, xor_lrc_and_crc16) {
  unsigned char d[3] = {0xF0, 0x0F, 0xAA};
  const unsigned char s[3] = {0xFF, 0xFF, 0xAA};
  XorBytes(d, s, 3);
  EXPECT_EQ("0FF000", Hex(d, 3));
  // The starting value is XOR-ed in with the data, which lets a caller include a leading byte that
  // is not in the buffer.
  EXPECT_EQ(0x02 ^ 0x31 ^ 0x32 ^ 0x03, CalcLrc((const unsigned char*)"\x31\x32\x03", 3, 0x02));

  // Independent formulation: the register shifted right and XOR-ed with 0x8005
  // is the bit-reflected form of an MSB-first CRC with polynomial 0xA001 (the
  // reflection of 0x8005), computed here over bit-reversed bytes.
  auto rev8 = [](unsigned v) {
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) r |= ((v >> i) & 1u) << (7 - i);
    return r;
  };
  auto rev16 = [](unsigned v) {
    unsigned r = 0;
    for (int i = 0; i < 16; ++i) r |= ((v >> i) & 1u) << (15 - i);
    return r;
  };
  auto msbCrc = [&](const std::vector<unsigned char>& m) {
    unsigned reg = 0;
    for (unsigned char b : m) {
      // The reversed byte enters at the top of the 16-bit register, since this form shifts left. A
      // byte 0x01 becomes 0x80 and sets bit 15.
      reg ^= rev8(b) << 8;
      for (int k = 0; k < 8; ++k) reg = (reg & 0x8000) ? ((reg << 1) ^ 0xA001) & 0xFFFF : (reg << 1) & 0xFFFF;
    }
    // The register has been held mirrored throughout, so one last reversal makes it comparable
    // with the right-shifting result.
    return rev16(reg);
  };
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    std::vector<unsigned char> m(rng() % 64);
    for (auto& b : m) b = (unsigned char)rng();
    ASSERT_EQ(msbCrc(m), CalcCrc16(m.data(), (int)m.size())) << "index " << i;
  }
  EXPECT_EQ(0, CalcCrc16(nullptr, 0));
}
