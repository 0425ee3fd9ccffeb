// Iran System shaping: the byte table checked against ICU's character names,
// known inputs with their exact bytes, the joining tables, and the bounds of input and output.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FarsiShape.h"

namespace {

std::string Shape(const std::string& input, int* result = nullptr) {
  std::vector<char> text(input.begin(), input.end());
  text.push_back(0);
  char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
  memset(out, 0x55, sizeof(out));
  int n = IranSystemToUtf8(text.data(), out);
  if (result) *result = n;
  return out;
}

std::string Hex(const std::string& s) {
  std::string h;
  char b[4];
  for (unsigned char c : s) {
    snprintf(b, sizeof(b), "%02X ", c);
    h += b;
  }
  return h;
}

// Code points of a UTF-8 text; empty with *valid false when ill-formed.
std::vector<UChar32> CodePoints(const std::string& utf8, bool* valid) {
  std::vector<UChar> u16(utf8.size() + 1);
  int32_t len = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8(u16.data(), (int32_t)u16.size(), &len, utf8.data(), (int32_t)utf8.size(), &err);
  *valid = U_SUCCESS(err);
  std::vector<UChar32> cps;
  if (!*valid) return cps;
  for (int32_t i = 0; i < len;) {
    UChar32 c;
    U16_NEXT(u16.data(), i, len, c);
    cps.push_back(c);
  }
  return cps;
}

std::string NameOf(UChar32 c) {
  char name[128];
  UErrorCode err = U_ZERO_ERROR;
  u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof(name), &err);
  return U_SUCCESS(err) ? name : "?";
}

enum Kind { kAscii, kFour, kTwo, kFixed, kUnmapped };

// What each byte stands for: the letter's name as ICU spells it, or the
// name of the single character it maps to.
struct ByteMeaning {
  Kind kind;
  std::string name;
};

ByteMeaning MeaningOf(int b) {
  static const struct {
    int first, last;
    const char* letter;
  } four[] = {
      {0x92, 0x93, "BEH"},
      {0x94, 0x95, "PEH"},
      {0x96, 0x97, "TEH"},
      {0x98, 0x99, "THEH"},
      {0x9A, 0x9B, "JEEM"},
      {0x9C, 0x9D, "TCHEH"},
      {0x9E, 0x9F, "HAH"},
      {0xA0, 0xA1, "KHAH"},
      {0xA7, 0xA8, "SEEN"},
      {0xA9, 0xAA, "SHEEN"},
      {0xAB, 0xAC, "SAD"},
      {0xAD, 0xAE, "DAD"},
      {0xAF, 0xAF, "TAH"},
      {0xE0, 0xE0, "ZAH"},
      {0xE1, 0xE4, "AIN"},
      {0xE5, 0xE8, "GHAIN"},
      {0xE9, 0xEA, "FEH"},
      {0xEB, 0xEC, "QAF"},
      {0xED, 0xEE, "KEHEH"},
      {0xEF, 0xF0, "GAF"},
      {0xF1, 0xF1, "LAM"},
      {0xF3, 0xF3, "LAM"},
      {0xF4, 0xF5, "MEEM"},
      {0xF6, 0xF7, "NOON"},
      {0xF9, 0xFB, "HEH"},
      {0xFC, 0xFE, "YEH"},
      {0x8E, 0x8E, "YEH WITH HAMZA ABOVE"},
      {0xC6, 0xC7, "YEH WITH HAMZA ABOVE"},
  };
  static const struct {
    int first, last;
    const char* letter;
  } two[] = {
      {0x90, 0x91, "LETTER ALEF"},
      {0xA2, 0xA2, "LETTER DAL"},
      {0xA3, 0xA3, "LETTER THAL"},
      {0xA4, 0xA4, "LETTER REH"},
      {0xA5, 0xA5, "LETTER ZAIN"},
      {0xA6, 0xA6, "LETTER JEH"},
      {0xF2, 0xF2, "LIGATURE LAM WITH ALEF"},
      {0xF8, 0xF8, "LETTER WAW"},
  };
  static const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
  for (auto& f : four)
    if (b >= f.first && b <= f.last) return {kFour, f.letter};
  for (auto& t : two)
    if (b >= t.first && b <= t.last) return {kTwo, t.letter};
  if (b >= '0' && b <= '9') return {kFixed, std::string("EXTENDED ARABIC-INDIC DIGIT ") + digits[b - '0']};
  if (b >= 0x80 && b <= 0x89) return {kFixed, std::string("EXTENDED ARABIC-INDIC DIGIT ") + digits[b - 0x80]};
  if (b == ',') return {kFixed, "ARABIC COMMA"};
  if (b == ';') return {kFixed, "ARABIC SEMICOLON"};
  if (b == '?') return {kFixed, "ARABIC QUESTION MARK"};
  if (b == 0x8D) return {kFixed, "ARABIC LETTER ALEF WITH MADDA ABOVE ISOLATED FORM"};
  if (b == 0x8F) return {kFixed, "ARABIC LETTER HAMZA"};
  if (b >= 0x80) return {kUnmapped, "REPLACEMENT CHARACTER"};
  return {kAscii, ""};
}

enum Position { kAlone, kInitial, kMedial, kFinal };

// The name ICU must give the shaped byte in that position.
std::string ExpectedName(const ByteMeaning& m, Position pos) {
  if (m.kind == kFixed || m.kind == kUnmapped) return m.name;
  if (m.kind == kTwo) {
    const char* form = (pos == kMedial || pos == kFinal) ? " FINAL FORM" : " ISOLATED FORM";
    return "ARABIC " + m.name + form;
  }
  // The final and isolated yeh of this code page are the dotless shapes.
  std::string letter = m.name;
  if (letter == "YEH" && (pos == kAlone || pos == kFinal)) letter = "ALEF MAKSURA";
  static const char* forms[] = {" ISOLATED FORM", " INITIAL FORM", " MEDIAL FORM", " FINAL FORM"};
  return "ARABIC LETTER " + letter + forms[pos];
}

TEST(FarsiShape, every_byte_alone_and_between_joining_letters_has_its_unicode_form) {
  // 0x93 (beh, joining shape) joins on both sides, so in visual order
  // "93 c" puts c first in logical order, "c 93" last, "93 c 93" in the middle.
  const char beh = (char)0x93;
  for (int b = 1; b < 256; b++) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    ByteMeaning m = MeaningOf(b);
    const char c = (char)b;
    struct {
      std::string visual;
      Position pos;
      int index;  // of c's character in the logical-order result
    } cases[] = {
        {std::string(1, c), kAlone, 0},
        {std::string{beh, c}, kInitial, 0},
        {std::string{c, beh}, kFinal, 1},
        {std::string{beh, c, beh}, kMedial, 1},
    };
    for (auto& k : cases) {
      std::string out = Shape(k.visual);
      bool valid = false;
      std::vector<UChar32> cps = CodePoints(out, &valid);
      ASSERT_TRUE(valid) << Hex(out);
      ASSERT_EQ(cps.size(), k.visual.size()) << Hex(out);
      if (m.kind == kAscii) {
        EXPECT_EQ(cps[k.index], b) << Hex(out);
      } else {
        EXPECT_EQ(NameOf(cps[k.index]), ExpectedName(m, k.pos)) << "position " << k.pos << ": " << Hex(out);
      }
    }
  }
}

TEST(FarsiShape, known_inputs_give_their_exact_bytes) {
  struct {
    std::string input;
    std::string output;
    int result;
    std::string inputAfter;
  } cases[] = {
      {"\xF9\x93", "\xEF\xBA\x91\xEF\xBB\xAA", 2, "\x93\xF9"},
      {"1402", "\xDB\xB2\xDB\xB0\xDB\xB4\xDB\xB1", 4, "2041"},
      {"\x92", "\xEF\xBA\x8F", 1, "\x92"},
      {"\x92\x92", "\xEF\xBA\x91\xEF\xBA\x8F", 2, "\x92\x92"},
      {"A?B",
       "B\xD8\x9F"
       "A",
       3, "B?A"},
      {"", "", 0, ""},
      // A byte without a mapping is replaced, never copied as a lone byte.
      {"\x8A", "\xEF\xBF\xBD", 1, "\x8A"},
  };
  for (auto& k : cases) {
    std::vector<char> text(k.input.begin(), k.input.end());
    text.push_back(0);
    char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
    int n = IranSystemToUtf8(text.data(), out);
    EXPECT_EQ(Hex(out), Hex(k.output)) << Hex(k.input);
    EXPECT_EQ(n, k.result) << Hex(k.input);
    EXPECT_EQ(Hex(text.data()), Hex(k.inputAfter)) << Hex(k.input);
  }
}

TEST(FarsiShape, joining_tables_hold_exactly_their_bytes) {
  const unsigned char before[] = {0x93, 0x95, 0x97, 0x99, 0x9B, 0x9D, 0x9F, 0xA1, 0xA8, 0xAA, 0xAC, 0xAE, 0xAF, 0xE0,
                                  0xE3, 0xE4, 0xE7, 0xE8, 0xEA, 0xEC, 0xEE, 0xF0, 0xF3, 0xF5, 0xF7, 0xFA, 0xFB, 0xFE};
  const unsigned char afterOnly[] = {0x91, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xF2, 0xF8, 0x92, 0x94,
                                     0x96, 0x98, 0x9A, 0x9C, 0x9E, 0xA0, 0xA9, 0xAB, 0xAD, 0xE2,
                                     0xE6, 0xE9, 0xEB, 0xED, 0xEF, 0xF1, 0xF4, 0xF6, 0xF9, 0xFC};
  for (int b = 0; b < 256; b++) {
    bool inBefore = memchr(before, b, sizeof(before)) != nullptr;
    bool inAfter = inBefore || memchr(afterOnly, b, sizeof(afterOnly)) != nullptr;
    EXPECT_EQ(IsBeforeChasban((unsigned char)b), inBefore ? 1 : 0) << std::hex << b;
    EXPECT_EQ(IsAfterChasban((unsigned char)b), inAfter ? 1 : 0) << std::hex << b;
  }
}

TEST(FarsiShape, helpers_reverse_shift_and_reverse_by_character) {
  char buf[16] = "abc";
  ReverseString(buf, buf);
  EXPECT_STREQ(buf, "cba");
  char out[16];
  ReverseString("", out);
  EXPECT_STREQ(out, "");

  char shifted[8] = "ab";
  ShiftRightFill(shifted);
  EXPECT_EQ(Hex(shifted), Hex("\xFF"
                              "ab"));

  struct {
    const char* in;
    const char* out;
  } chars[] = {
      {"\xEF\xBA\x91"
       "A\xDB\xB1",
       "\xDB\xB1"
       "A\xEF\xBA\x91"},
      {"\xD8\x9F"
       "B",
       "B\xD8\x9F"},
      {"", ""},
      // A character cut by the terminator is taken as far as it goes.
      {"A\xEF\xBA",
       "\xEF\xBA"
       "A"},
  };
  for (auto& k : chars) {
    char text[16];
    strcpy(text, k.in);
    ReverseUtf8Chars(text, text);
    EXPECT_EQ(Hex(text), Hex(k.out)) << Hex(k.in);
  }
}

TEST(FarsiShape, result_is_cut_at_a_character_boundary_within_126_bytes) {
  // 50 joining beh shapes: 49 initial forms and an isolated one, 3 bytes each.
  std::string out = Shape(std::string(50, (char)0x92));
  std::string initial = "\xEF\xBA\x91";
  std::string expected;
  for (int i = 0; i < 42; i++) expected += initial;
  EXPECT_EQ(Hex(out), Hex(expected));

  // "A" first in logical order: 1 + 41 * 3 = 124 bytes, as a 42nd letter would reach 127.
  out = Shape(std::string(50, (char)0x92) + "A");
  EXPECT_EQ(out.size(), 124u);
  EXPECT_EQ(Hex(out), Hex("A" + expected.substr(0, 41 * 3)));
}

TEST(FarsiShape, long_input_is_read_only_up_to_255_bytes) {
  // 300 bytes on the heap: bytes past 255 are neither read nor changed.
  char* text = static_cast<char*>(malloc(301));
  for (int i = 0; i < 300; i++) text[i] = (char)(i < 255 ? 'a' + i % 26 : 'Z');
  text[300] = 0;
  std::string original(text, 300);
  char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
  EXPECT_EQ(IranSystemToUtf8(text, out), 255);
  EXPECT_EQ(std::string(text + 255, 45), original.substr(255));
  EXPECT_EQ(std::string(text, 255), std::string(original.rbegin() + 45, original.rend()));
  EXPECT_EQ(strlen(out), (size_t)IRAN_SYSTEM_OUTPUT_MAX);
  free(text);

  // 255 bytes with no terminator at all: ASan shows nothing past them is read.
  char* unterminated = static_cast<char*>(malloc(255));
  memset(unterminated, 0x93, 255);
  EXPECT_EQ(IranSystemToUtf8(unterminated, out), 255);
  free(unterminated);
}

TEST(FarsiShape, output_is_always_valid_utf8_within_its_bound) {
  std::mt19937 rng(1402);
  for (int round = 0; round < 3000; round++) {
    int n = (int)(rng() % 300);
    std::string input;
    for (int i = 0; i < n; i++) input += (char)(1 + rng() % 255);
    std::string out = Shape(input);
    bool valid = false;
    CodePoints(out, &valid);
    ASSERT_TRUE(valid) << Hex(input) << " -> " << Hex(out);
    ASSERT_LE(out.size(), (size_t)IRAN_SYSTEM_OUTPUT_MAX);
  }
}

}  // namespace
