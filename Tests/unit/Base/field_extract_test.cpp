// The field extractors: field n of a separated text, cut to the output size, and
// NULL with the output untouched when the text has too few separators.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FieldExtract.h"

namespace {

typedef char* (*Extractor)(const char*, int, char*, int);

struct Case {
  const char* text;
  int n;
  int outSize;
  const char* expected;  // nullptr: NULL result, output untouched
};

// Cases written with '|'; each extractor runs them with its own separator.
const Case kCases[] = {
    {"a|bc|def", 0, 16, "a"},
    {"a|bc|def", 1, 16, "bc"},
    {"a|bc|def", 2, 16, "def"},
    {"a|bc|def", 3, 16, nullptr},
    {"||", 1, 16, ""},
    {"||", 2, 16, ""},
    {"||", 3, 16, nullptr},
    {"", 0, 16, ""},
    {"", 1, 16, nullptr},
    {"no separator", 0, 16, "no separator"},
    {"12345678901234567890|x", 0, 16, "123456789012345"},
    {"x|12345678901234567890", 1, 9, "12345678"},
    {"abc|d", 0, 1, ""},
    {"abc|d", 0, 0, nullptr},
    {"abc|d", -1, 16, nullptr},
};

TEST(FieldExtract, every_extractor_splits_on_its_separator_and_cuts_to_the_output) {
  const struct {
    const char* name;
    Extractor fn;
    char sep;
  } extractors[] = {{"GetPipeField", GetPipeField, '|'},
                    {"GetDollarField", GetDollarField, '$'},
                    {"GetStarField", GetStarField, '*'},
                    {"GetBackslashField", GetBackslashField, '\\'}};
  for (const auto& e : extractors) {
    for (const Case& c : kCases) {
      std::string text = c.text;
      for (char& ch : text)
        if (ch == '|') ch = e.sep;
      char out[32];
      memset(out, '#', sizeof out);
      char* r = e.fn(text.c_str(), c.n, out, c.outSize);
      const std::string label =
          std::string(e.name) + "(\"" + text + "\", " + std::to_string(c.n) + ", " + std::to_string(c.outSize) + ")";
      if (c.expected == nullptr) {
        EXPECT_EQ(r, nullptr) << label;
        EXPECT_EQ(out[0], '#') << label;
        continue;
      }
      ASSERT_EQ(r, out) << label;
      EXPECT_STREQ(out, c.expected) << label;
      EXPECT_EQ(out[strlen(c.expected) + 1], '#') << label << " wrote past its terminator";
    }
  }
  // Other separators are plain characters.
  char out[16];
  EXPECT_STREQ(GetPipeField("a$b*c\\d|e", 1, out, sizeof out), "e");
  EXPECT_EQ(GetPipeField(nullptr, 0, out, sizeof out), nullptr);
}

}  // namespace
