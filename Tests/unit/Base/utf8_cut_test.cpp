// Cutting UTF-8 texts to a byte limit never splits a character.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "Utf8Cut.h"

namespace {

// "سلام" is four 2-byte letters; "€" three bytes; "a" one.
const std::string kFarsi = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";

TEST(Utf8Cut, CopyKeepsWholeCharactersOnly) {
  struct Case {
    std::string src;
    size_t dstSize;
    std::string want;
  } cases[] = {
      {kFarsi, 9, kFarsi},                              // fits exactly
      {kFarsi, 8, kFarsi.substr(0, 6)},                 // 7 bytes of room: the 4th letter would be split
      {kFarsi, 2, ""},                                  // 1 byte of room: nothing of a 2-byte letter
      {"a" + kFarsi, 3, "a"},                           // the letter after "a" does not fit
      {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},  // 5 bytes of room, two 3-byte signs
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    char dst[32];
    memset(dst, 'x', sizeof dst);
    size_t n = Utf8CopyWhole(dst, c.dstSize, c.src.c_str());
    EXPECT_EQ(std::string(dst), c.want) << c.src.size() << " into " << c.dstSize;
    EXPECT_EQ(n, c.want.size());
  }
}

TEST(Utf8Cut, CutPointAndCutToFit) {
  EXPECT_EQ(Utf8CutPoint(kFarsi.c_str(), 3), 2u);
  EXPECT_EQ(Utf8CutPoint(kFarsi.c_str(), 4), 4u);
  EXPECT_EQ(Utf8CutPoint(kFarsi.c_str(), kFarsi.size()), kFarsi.size());
  EXPECT_EQ(Utf8CutPoint(kFarsi.c_str(), 1), 0u);
  char text[16];
  strcpy(text, kFarsi.c_str());
  Utf8CutToFit(text, 5);
  EXPECT_EQ(std::string(text), kFarsi.substr(0, 4));
  Utf8CutToFit(text, 100);  // already short: unchanged
  EXPECT_EQ(std::string(text), kFarsi.substr(0, 4));
}

}  // namespace
