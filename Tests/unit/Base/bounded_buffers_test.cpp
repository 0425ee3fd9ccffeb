// Every conversion with a fixed buffer fed past its limit. The buffers handed
// over are heap blocks of exactly the documented size, so a write past them
// is a finding under AddressSanitizer; the results show the documented cut.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Conversions.h"

namespace {

// A heap block of exactly n bytes holding text (cut to n - 1).
std::unique_ptr<char[]> Exact(size_t n, const std::string& text) {
  std::unique_ptr<char[]> p(new char[n]);
  memset(p.get(), 0, n);
  // At most n - 1 characters are copied, so the last zero byte set above stays as the terminator.
  memcpy(p.get(), text.data(), std::min(text.size(), n - 1));
  return p;
}

}  // namespace

TEST(BoundedBuffers, format_amount_commas_takes_24_characters) {
  std::string longText(300, '9');
  std::string cut(FormatAmountCommas(longText.substr(0, 24).c_str()));
  // The first 24 characters are kept and the rest dropped: 24 digits and 7 commas make 31
  // characters, 32 bytes with the terminator.
  EXPECT_EQ("999,999,999,999,999,999,999,999", cut);
  EXPECT_EQ(cut, FormatAmountCommas(longText.c_str()));
}

TEST(BoundedBuffers, persian_digits_stop_at_32) {
  std::string digits(200, '5');
  std::string out(ToPersianDigits(digits.c_str()));
  // 32 digits at two UTF-8 bytes each make 64 bytes.
  EXPECT_EQ(64u, out.size());
  EXPECT_EQ(out, std::string(ToPersianDigits(digits.substr(0, 32).c_str())));
}

TEST(BoundedBuffers, int64_to_base_fits_base2_of_the_most_negative) {
  // The magnitude of INT64_MIN is 2^63, which int64_t cannot hold as a positive number. In base 2
  // it is a 1 and 63 zeros, so with the sign the text has 65 characters.
  std::string s(Int64ToBase(INT64_MIN, 2));
  EXPECT_EQ("-1" + std::string(63, '0'), s);
  EXPECT_STREQ("-1", Int64ToBase(-1, 2));
  EXPECT_STREQ("-9223372036854775808", Int64ToBase(INT64_MIN, 10));
}

TEST(BoundedBuffers, print_hex_sizes_its_text_from_the_input) {
  std::vector<unsigned char> data(3000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (unsigned char)i;
  testing::internal::CaptureStdout();
  PrintHexToStdout(data.data(), (int)data.size());
  PrintHexToStdout(data.data(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // The first call prints "Data:" (5), two digits for each of 3000 bytes (6000) and a newline (1);
  // the empty one prints just "Data:" and a newline (6). The last byte is 2999 mod 256 = 183, or
  // B7.
  ASSERT_EQ(5 + 6000 + 1 + 6u, out.size());
  EXPECT_EQ("Data:000102", out.substr(0, 11));
  EXPECT_EQ("B6B7\nData:\n", out.substr(out.size() - 11));
}

TEST(BoundedBuffers, pad_left_with_cuts_to_its_32_byte_work_buffer) {
  auto dst = Exact(32, "");
  PadLeftWith('0', 500, "1", dst.get());
  // 32 bytes leave room for 31 characters, and the source text keeps its place at the right end:
  // 30 zeros, then the 1.
  EXPECT_EQ(std::string(30, '0') + "1", dst.get());
  std::string src(100, 'x');
  PadLeftWith('0', 13, src.c_str(), dst.get());
  EXPECT_EQ(std::string(31, 'x'), dst.get());
}

TEST(BoundedBuffers, zero_pad_left_n_cuts_to_255) {
  auto text = Exact(256, "12");
  ZeroPadLeftN(text.get(), 100000);
  // The same cut with a 256-byte buffer: 255 characters, of which the last two are the original
  // text.
  EXPECT_EQ(std::string(253, '0') + "12", text.get());
}

TEST(BoundedBuffers, str_replace_all_stops_when_the_buffer_is_full) {
  auto text = Exact(16, "aaaa");
  // Each replacement adds 5 characters, so two bring the length from 4 to 14. A third would need
  // 19 and a terminator in 16 bytes, so the last two letters stay as they were.
  EXPECT_EQ(2, StrReplaceAll(text.get(), "a", "bbbbbb", 16));
  EXPECT_STREQ("bbbbbbbbbbbbaa", text.get());
  auto full = Exact(8, "x-y-z");
  // An exact fit: 5 characters grow to 7, and the terminator takes the eighth byte.
  EXPECT_EQ(2, StrReplaceAll(full.get(), "-", "::", 8));
  EXPECT_STREQ("x::y::z", full.get());
  auto shrink = Exact(12, "a--b--c");
  EXPECT_EQ(2, StrReplaceAll(shrink.get(), "--", "", 12));
  EXPECT_STREQ("abc", shrink.get());
}

TEST(BoundedBuffers, bitmap_length_never_reads_past_the_bytes_held) {
  std::unique_ptr<unsigned char[]> primary(new unsigned char[8]);
  // With every bit set the bitmap announces a second one, but only 8 bytes are held. Fields 65, 70
  // and 128 must then be left alone, or the heap block would be overrun.
  memset(primary.get(), 0xFF, 8);
  EXPECT_EQ(8, BitmapLength(primary.get()));
  EXPECT_EQ(0, BitmapTestBit(primary.get(), 65));
  BitmapSetBit(primary.get(), 70);
  BitmapClearBit(primary.get(), 128);
  std::unique_ptr<unsigned char[]> two(new unsigned char[16]);
  memset(two.get(), 0xFF, 16);
  EXPECT_EQ(16, BitmapLength(two.get(), 16));
  // Only whole bitmaps count: 23 bytes have no room for a third one, and 7 bytes do not hold even
  // the first.
  EXPECT_EQ(16, BitmapLength(two.get(), 23));
  EXPECT_EQ(0, BitmapLength(two.get(), 7));
}

// Seven digits and the terminator fill 8 bytes, so nothing can be added. A ninth byte allows one
// separator, placed from the right, and a tenth allows both.
TEST(BoundedBuffers, insert_separator_sized_form_leaves_out_what_does_not_fit) {
  auto exact = Exact(8, "7654321");
  EXPECT_STREQ("7654321", InsertSeparator(exact.get(), ',', 3, 8));
  auto one = Exact(9, "7654321");
  EXPECT_STREQ("7654,321", InsertSeparator(one.get(), ',', 3, 9));
  auto both = Exact(10, "7654321");
  EXPECT_STREQ("7,654,321", InsertSeparator(both.get(), ',', 3, 10));
}

TEST(BoundedBuffers, hex_readers_stop_at_the_end_of_the_text) {
  auto text = Exact(4, "0A1");
  unsigned char out[64];
  EXPECT_EQ(0, HexStrToBytes(out, text.get(), 60));  // "1" lacks its second digit
  auto even = Exact(5, "0A1B");
  EXPECT_EQ(2, HexStrToBytes(out, even.get(), 60));
  // The same three digits that HexStrToBytes turns down give two bytes here, one from 0A and one
  // from the lone 1.
  EXPECT_EQ(2, HexToBytes(out, text.get(), 60));
  EXPECT_EQ(0x10, out[1]);  // high nibble 1, the missing digit counted as 16
}

TEST(BoundedBuffers, date_amount_list_reads_at_most_12_pairs) {
  // The pairs begin after the first two fields, so Items[0] takes the date ending in 00 and
  // Items[1] the one ending in 01. Of the 20 pairs offered 12 are kept, and each 30-digit amount
  // is cut to 12 digits.
  std::string text = "50;x";
  for (int i = 0; i < 20; ++i) text += ";1403/01/0" + std::to_string(i % 10) + ";" + std::string(30, '7');
  DateAmountList list;
  testing::internal::CaptureStdout();
  EXPECT_EQ(12, ParseDateAmountList(text.c_str(), (int)text.size(), &list));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(12, list.nCount);
  EXPECT_STREQ("1403/01/01", list.Items[1].szDate);
  EXPECT_EQ(std::string(12, '7'), list.Items[11].szAmount);
  // Finding the text at position 0 means the output starts with it. The first record already shows
  // the final count of 12, and no line break separates the records.
  EXPECT_EQ(0u, printed.find("count:12 , date[0]:1403/01/00 , amount[0]:777777777777count:12 , date[1]"));
}
