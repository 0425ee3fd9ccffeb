// The 0xF2 text fix-up: each 0xF2 becomes 0x91 0xF3 in place, and a text that
// grows to the end of its 555-byte buffer stops growing there, still terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DisplayWorkers.h"

namespace {

TEST(SplitF2, replaces_in_place_within_the_buffer) {
  const std::string F2 = "\xF2", pair = "\x91\xF3";
  struct Case {
    std::string in, out;
    int replaced;
  } cases[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {F2, pair, 1},
      {"a" + F2 + "b" + F2 + F2, "a" + pair + "b" + pair + pair, 3},
      // 550 characters and 10 bytes to split: only 4 fit before the 554th character.
      {std::string(540, 'x') + std::string(10, '\xF2'),
       std::string(540, 'x') + pair + pair + pair + pair + std::string(6, '\xF2'), 4},
      // An unterminated buffer is read up to its end only.
      {std::string(600, 'y'), std::string(554, 'y'), 0},
  };
  for (const Case& c : cases) {
    // A guard byte past the buffer shows any write beyond it (and ASan would too).
    char buffer[SPLIT_F2_BUFFER_SIZE + 1];
    memset(buffer, 0, sizeof buffer);
    memcpy(buffer, c.in.data(), std::min(c.in.size(), sizeof buffer - 1));
    buffer[SPLIT_F2_BUFFER_SIZE] = 'G';
    EXPECT_EQ(SplitF2InPlace(buffer), c.replaced) << c.in.size();
    EXPECT_EQ(std::string(buffer), c.out) << c.in.size();
    EXPECT_EQ(buffer[SPLIT_F2_BUFFER_SIZE], 'G');
  }
  EXPECT_EQ(SplitF2InPlace(nullptr), 0);
}

}  // namespace
