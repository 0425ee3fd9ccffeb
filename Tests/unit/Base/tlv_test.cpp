// Lookup of a tag in the tag-length-value list of field 48.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "Tlv.h"

namespace {

// Runs FindTlvField over lists made of a two-digit decimal tag, a two-digit hex length and the
// value, and checks both the returned length and the output buffer. The sentinel text tells a
// buffer left alone from one set to an empty string, which the result 0 alone cannot do. Later
// tests cover the longest value and a list cut at every possible length.
const char kUntouched[] = "untouched";

struct TlvCase {
  const char* name;
  std::string list;
  int tag;
  // Buffer size with the terminator included: the five characters "ABCDE" fit in 6 and are refused
  // at 5.
  int size;
  int result;
  const char* out;  // kUntouched: the buffer is left as it was
};

TEST(Tlv, finds_values_and_refuses_bad_lists) {
  const std::string longValue = "70FF" + std::string(255, 'v');
  const TlvCase cases[] = {
      {"second tag after skipping the first", "7005ABCDE7103XYZ", 71, 33, 3, "XYZ"},
      {"first tag", "7005ABCDE7103XYZ", 70, 33, 5, "ABCDE"},
      {"absent tag", "7005ABCDE7103XYZ", 99, 33, 0, kUntouched},
      {"tags compare as numbers", "0802AB", 8, 33, 2, "AB"},
      {"only the first field with the tag", "7002AB7002CD", 70, 33, 2, "AB"},
      {"lower-case length digits", "700aABCDEFGHIJ", 70, 33, 10, "ABCDEFGHIJ"},
      {"empty value", "7000", 70, 33, 0, ""},
      {"value cut by the end of the list", "7110ABC", 71, 33, 3, "ABC"},
      {"non-hex length ends the scan at once", "700,AB", 70, 33, 0, kUntouched},
      {"non-hex length of a skipped field", "7005ABCDE720,XY7102ZZ", 71, 33, 0, kUntouched},
      {"a length that would run backwards", "70(0AB7102ZZ", 71, 33, 0, kUntouched},
      {"value longer than the buffer", longValue, 70, 33, 0, kUntouched},
      {"value that just fits", "7005ABCDE", 70, 6, 5, "ABCDE"},
      {"value one byte too long", "7005ABCDE", 70, 5, 0, kUntouched},
      {"no whole header", "710", 71, 33, 0, kUntouched},
  };
  for (const TlvCase& c : cases) {
    char out[300];
    // The ten-character value overwrites the sentinel's terminator, so without one of its own the
    // Z bytes behind it would show in the comparison.
    memset(out, 'Z', sizeof out);
    strcpy(out, kUntouched);
    EXPECT_EQ(FindTlvField(c.list.data(), (int)c.list.size(), c.tag, out, c.size), c.result) << c.name;
    EXPECT_STREQ(out, c.out) << c.name;
  }
}

TEST(Tlv, longest_value_fills_a_buffer_of_256) {
  // FF is the largest length two hex digits can hold; 255 characters plus the terminator fill the
  // 256 bytes exactly.
  const std::string list = "7102XY70FF" + std::string(255, 'v');
  char out[256];
  EXPECT_EQ(FindTlvField(list.data(), (int)list.size(), 70, out, sizeof out), 255);
  EXPECT_EQ(std::string(out), std::string(255, 'v'));
}

TEST(Tlv, reads_only_the_given_length_of_the_list) {
  // The list on the heap, exactly as long as given: any read past it is caught.
  const char text[] = "7005ABCDE7103XYZ";
  for (int length = 0; length <= (int)strlen(text); length++) {
    char* list = new char[length > 0 ? length : 1];
    memcpy(list, text, (size_t)length);
    char out[33] = "";
    int n = FindTlvField(list, length, 71, out, sizeof out);
    // The first field takes 9 characters and the header of tag 71 another 4, so its value starts
    // at 13. A length of 14 gives "X" and 16 the whole "XYZ"; shorter lists give 0 and leave out
    // empty.
    EXPECT_EQ(n, length < 13 ? 0 : length - 13) << length;
    EXPECT_EQ(strlen(out), (size_t)n) << length;
    delete[] list;
  }
}

}  // namespace
