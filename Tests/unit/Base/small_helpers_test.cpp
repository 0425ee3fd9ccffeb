// The small helpers: the every-twentieth test of the journal ceiling, the
// '*'-separated list reader, the split at a character, and the console dump's
// exact table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SmallHelpers.h"

namespace {

TEST(SmallHelpers, every_twentieth_count_and_the_pre_check) {
  const struct {
    int n, expected;
  } cases[] = {{0, 1}, {20, 1}, {29820, 1}, {29821, 0}, {19, 0}, {-40, 1}, {-41, 0}, {2147483640, 1}};
  for (const auto& c : cases) EXPECT_EQ(IsMultipleOf20(c.n), c.expected) << c.n;
  EXPECT_EQ(TranPreCheckStub(), 0);
}

TEST(SmallHelpers, star_list_gives_a_field_up_to_count_plus_one) {
  const struct {
    const char* text;
    int n, expected;
  } cases[] = {
      {"3*10*20*30", 0, 3},
      {"3*10*20*30", 1, 10},
      {"3*10*20*30", 3, 30},
      {"3*10*20*30*40", 4, 40},    // count + 1 is still read
      {"3*10*20*30*40*50", 5, 0},  // beyond count + 1
      {"3*10*20*30", 4, 0},        // count + 1, but no such field
      {"2*7", 2, 0},
      {"x*5", 1, 5},
      {"x*5*6", 2, 0},  // a count that is no number is 0: fields 0 and 1 only
      {"0*5", 1, 5},
      {"3*10", -1, 0},
      {"", 0, 0},
      {"2147483647*1*2", 2, 2},  // the largest count does not overflow
  };
  for (const auto& c : cases) EXPECT_EQ(GetStarListInt(c.text, c.n), c.expected) << c.text << " field " << c.n;
  EXPECT_EQ(GetStarListInt(nullptr, 0), 0);
}

TEST(SmallHelpers, split_copies_up_to_the_character_and_points_after_it) {
  char out[8];
  const char* text = "12:34:56";
  const char* rest = SplitAtChar(text, ':', out, sizeof out);
  EXPECT_STREQ(out, "12");
  EXPECT_EQ(rest, text + 3);
  rest = SplitAtChar(rest, ':', out, sizeof out);
  EXPECT_STREQ(out, "34");
  EXPECT_EQ(rest, text + 6);
  EXPECT_EQ(SplitAtChar(rest, ':', out, sizeof out), nullptr) << "no ':' left";
  EXPECT_STREQ(out, "56");
  const char* leading = ":x";
  EXPECT_EQ(SplitAtChar(leading, ':', out, sizeof out), leading + 1);
  EXPECT_STREQ(out, "");
  // A field longer than the output is cut to fit; the position still follows the c.
  const char* longText = "abcdefghijkl|z";
  EXPECT_EQ(SplitAtChar(longText, '|', out, sizeof out), longText + 13);
  EXPECT_STREQ(out, "abcdefg");
  strcpy(out, "kept");
  EXPECT_EQ(SplitAtChar(nullptr, ':', out, sizeof out), nullptr);
  EXPECT_STREQ(out, "kept");
}

TEST(SmallHelpers, hex_dump_frames_offsets_bytes_and_characters) {
  std::string data = "Hello, terminal!";     // one whole row
  data += std::string("\x00\x7f\x80~ ", 5);  // a partial row: unprintable bytes as '.'
  testing::internal::CaptureStdout();
  HexDumpToConsole(data.data(), static_cast<int>(data.size()));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string frame = "+" + std::string(78, '-') + "+\n";
  const std::string expected =
      frame + "| Offset  : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F | 0123456789ABCDEF |\n" + frame +
      "| 00000000: 48 65 6C 6C 6F 2C 20 74 65 72 6D 69 6E 61 6C 21 | Hello, terminal! |\n"
      "| 00000010: 00 7F 80 7E 20 " +
      std::string(33, ' ') + "| ...~ " + std::string(11, ' ') + " |\n" + frame;
  EXPECT_EQ(out, expected);
  testing::internal::CaptureStdout();
  HexDumpToConsole("", 0);
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      frame + "| Offset  : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F | 0123456789ABCDEF |\n" + frame + frame);
}

}  // namespace
