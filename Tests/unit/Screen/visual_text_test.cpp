// Visual-order text: known texts with their exact bytes, the rotating slots, the size
// limits, the input checks, and agreement with ICU (Arabic shaping, then the
// bidi algorithm right to left with mirroring) on every Farsi text of the tree.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FarsiShape.h"
#include "VisualText.h"
#include "temp_home.h"

namespace {

// The unsigned loop variable matters: a plain char holding EF could reach snprintf as a negative
// int and print as FFFFFFEF. The buffer fits exactly two digits, the space and the terminator.
std::string Hex(const std::string& s) {
  std::string h;
  char b[4];
  for (unsigned char c : s) {
    snprintf(b, sizeof(b), "%02X ", c);
    h += b;
  }
  return h;
}

bool ValidUtf8(const std::string& s) {
  // A null destination of size 0 makes ICU only measure the text. Valid text then ends in the
  // overflow error, because nothing fits, and empty text in the not-terminated warning, so both
  // count as valid. A malformed sequence gives a different error and returns false.
  UErrorCode err = U_ZERO_ERROR;
  int32_t len = 0;
  u_strFromUTF8(nullptr, 0, &len, s.data(), (int32_t)s.size(), &err);
  return err == U_BUFFER_OVERFLOW_ERROR || err == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(err);
}

// ICU's answer: Arabic letters shaped to presentation forms, then the bidi
// algorithm with a right-to-left paragraph and mirroring, U+FEFF dropped.
std::string IcuVisual(const std::string& utf8) {
  UErrorCode err = U_ZERO_ERROR;
  // UTF-16 never needs more units than UTF-8 has bytes, so size + 1 holds the converted text and
  // its terminator.
  std::vector<UChar> src(utf8.size() + 1), shaped(2 * utf8.size() + 2), visual(2 * utf8.size() + 2);
  int32_t n = 0;
  u_strFromUTF8(src.data(), (int32_t)src.size(), &n, utf8.data(), (int32_t)utf8.size(), &err);
  // Shaping has to run before the reordering, since joining depends on a letter's neighbours in
  // logical order. Lam followed by alef shrinks to one unit, so the calls below must use the
  // returned n and not the earlier length.
  n = u_shapeArabic(src.data(), n, shaped.data(), (int32_t)shaped.size(),
                    U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &err);
  UBiDi* bidi = ubidi_open();
  ubidi_setPara(bidi, shaped.data(), n, UBIDI_RTL, nullptr, &err);
  // A vowel mark stays the combining character right after its letter, as the
  // terminal draws it: the font places a mark over the glyph before it. ICU
  // shapes marks into presentation forms (U+FE70-U+FE7F) and writes them ahead
  // of their letter in visual order; both are undone below.
  n = ubidi_writeReordered(bidi, visual.data(), (int32_t)visual.size(), UBIDI_DO_MIRRORING, &err);
  ubidi_close(bidi);
  // Indexed by the distance from U+FE70: U+FE76 is entry 6 and becomes U+064E. An entry of 0
  // leaves the unit as it is.
  static const UChar kMarkOfForm[16] = {0x064B, 0x064B, 0x064C, 0,      0x064D, 0,      0x064E, 0x064E,
                                        0x064F, 0x064F, 0x0650, 0x0650, 0x0651, 0x0651, 0x0652, 0x0652};
  std::vector<UChar> kept;
  for (int32_t i = 0; i < n; i++) {
    UChar c = visual[i];
    if (c >= 0xFE70 && c <= 0xFE7F && kMarkOfForm[c - 0xFE70] != 0) c = kMarkOfForm[c - 0xFE70];
    if (c != 0xFEFF) kept.push_back(c);
  }
  auto isMark = [](UChar c) { return c >= 0x064B && c <= 0x0652; };
  // Turns mark, letter into letter, mark. The extra i++ steps over the mark just moved; without
  // it, mark L1 L2 would become L1 mark L2 and then L1 L2 mark, carrying the mark on to the wrong
  // letter.
  for (size_t i = 0; i + 1 < kept.size(); i++) {
    if (isMark(kept[i]) && !isMark(kept[i + 1])) {
      std::swap(kept[i], kept[i + 1]);
      i++;
    }
  }
  // One UTF-16 unit takes at most 3 bytes of UTF-8, so 4 per unit plus one is enough for any
  // result.
  std::string out(4 * kept.size() + 1, '\0');
  int32_t len = 0;
  u_strToUTF8(&out[0], (int32_t)out.size(), &len, kept.data(), (int32_t)kept.size(), &err);
  // All the ICU calls above share err, and ICU functions return at once when it already holds a
  // failure, so this one check covers every step.
  EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
  out.resize(len);
  return out;
}

int32_t CodePointCount(const std::string& utf8) {
  int32_t count = 0;
  // Counts the bytes that are not continuation bytes (10xxxxxx): D8 A8 counts as 1 and F0 9F 98 80
  // also as 1.
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) count++;
  return count;
}

bool HasArabicScript(const std::string& utf8) {
  std::vector<UChar> u16(utf8.size() + 1);
  int32_t n = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8(u16.data(), (int32_t)u16.size(), &n, utf8.data(), (int32_t)utf8.size(), &err);
  if (U_FAILURE(err)) return false;
  for (int32_t i = 0; i < n; i++) {
    UChar c = u16[i];
    // The last range stops at U+FEFE, so a literal whose only special character is the byte order
    // mark U+FEFF does not count as Arabic script.
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE)) return true;
  }
  return false;
}

// The string literals of a C++ source (simple escapes decoded; comments,
// character literals and raw strings skipped).
std::vector<std::string> StringLiterals(const std::string& src) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < src.size()) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (src[i] == '\'') {
      // Character literals are stepped over so that a '"' does not open a string. A backslash
      // takes the next character with it, which keeps '\'' from ending early.
      i++;
      while (i < src.size() && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      i++;
    } else if (src[i] == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      size_t open = src.find('(', i);
      // The closing mark is built from the opening one: R"x( ends at )x". This branch must come
      // before the plain quote branch, or the quote after the R would open an ordinary literal.
      std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
      i = src.find(delim, open);
      if (i == std::string::npos) break;
      i += delim.size();
    } else if (src[i] == '"') {
      std::string lit;
      i++;
      while (i < src.size() && src[i] != '"') {
        // An escape without a case of its own adds the escaped character itself, so \" adds a
        // quote and does not end the literal.
        if (src[i] == '\\' && i + 1 < src.size()) {
          char e = src[i + 1];
          i += 2;
          if (e == 'n')
            lit += '\n';
          else if (e == 't')
            lit += '\t';
          else if (e == 'x') {
            size_t used = 0;
            // Takes at most two hex digits, the width the sources use for one byte; used tells how
            // many were really read, so i moves past exactly those.
            lit += (char)std::stoi(src.substr(i, 2), &used, 16);
            i += used;
          } else if (e >= '0' && e <= '7') {
            int v = e - '0';
            while (i < src.size() && src[i] >= '0' && src[i] <= '7') v = v * 8 + (src[i++] - '0');
            lit += (char)v;
          } else
            lit += e;
        } else {
          lit += src[i++];
        }
      }
      i++;
      // Adjacent literals that the compiler would join come out as separate entries, so each piece
      // is checked as a text of its own.
      out.push_back(lit);
    } else {
      i++;
    }
  }
  return out;
}

void SourcesUnder(const std::string& dir, std::vector<std::string>* files) {
  DIR* d = opendir(dir.c_str());
  // A directory that cannot be opened adds nothing to the list. The caller notices a wrong root
  // only by finding the list empty.
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      SourcesUnder(path, files);
    } else {
      size_t dot = name.rfind('.');
      std::string ext = dot == std::string::npos ? "" : name.substr(dot);
      if (ext == ".cpp" || ext == ".h" || ext == ".c") files->push_back(path);
    }
  }
  closedir(d);
}

// Copies the slot into a string, so the result outlives later conversions that reuse the slot. The
// text must not be null: ToVisualText returns null for that, and a string cannot be built from
// null.
std::string Visual(const char* text) { return ToVisualText(text); }

TEST(VisualText, known_texts_come_out_in_visual_order) {
  char shaped[IRAN_SYSTEM_OUTPUT_MAX + 1];
  char iranSystem[] = "\xF9\x93";
  // Gives the second case a text already in presentation forms (U+FE91 U+FEEA). It must come out
  // as the same bytes as the plain letters of the first case, so shaping a shaped text changes
  // nothing.
  IranSystemToUtf8(iranSystem, shaped);
  struct {
    std::string text;
    std::string visual;
  } cases[] = {
      {"به", "\xEF\xBB\xAA\xEF\xBA\x91"},
      {shaped, "\xEF\xBB\xAA\xEF\xBA\x91"},
      {"سلام", "\xEF\xBB\xA1\xEF\xBB\xBC\xEF\xBA\xB3"},
      {"مبلغ 1402", "1402 \xEF\xBB\x8E\xEF\xBB\xA0\xEF\xBA\x92\xEF\xBB\xA3"},
      {"", ""},
      {"abc 123", "abc 123"},
  };
  for (auto& k : cases) {
    // The fixed bytes also vouch for IcuVisual, which the later tests use as their reference. In
    // the third case four letters give three forms, because lam and alef merge into U+FEFC.
    EXPECT_EQ(Hex(Visual(k.text.c_str())), Hex(k.visual)) << k.text;
    EXPECT_EQ(Hex(Visual(k.text.c_str())), Hex(IcuVisual(k.text))) << k.text;
  }
}

TEST(VisualText, fiftieth_call_reuses_the_first_slot_and_null_takes_none) {
  char* first = ToVisualText("a");
  EXPECT_EQ(ToVisualText(nullptr), nullptr);
  std::set<char*> slots{first};
  // The first conversion took one slot, so counting from 2 completes one full round. Had the null
  // call taken a slot, the last conversion here would have wrapped onto the first: the set would
  // be one short and "a" overwritten.
  for (int i = 2; i <= VISUAL_SLOT_COUNT; i++) slots.insert(ToVisualText("b"));
  EXPECT_EQ(slots.size(), (size_t)VISUAL_SLOT_COUNT);
  EXPECT_STREQ(first, "a");
  char* fiftieth = ToVisualText("c");
  EXPECT_EQ(fiftieth, first);
  EXPECT_STREQ(first, "c");
}

TEST(VisualText, size_limits_in_bytes_and_characters) {
  std::string letters;
  for (int i = 0; i < 64; i++) letters += "\xD8\xA8";  // 64 beh, 128 bytes
  struct {
    std::string text;
    bool converts;
  } cases[] = {
      {std::string(127, 'a'), true},  {std::string(128, 'a'), false},  // 128 characters
      {std::string(129, 'a'), false}, {letters, true},                 // 128 bytes, 64 characters
      {letters + "a", false},                                          // 129 bytes
  };
  for (auto& k : cases) {
    std::string got = Visual(k.text.c_str());
    if (k.converts) {
      EXPECT_EQ(Hex(got), Hex(IcuVisual(k.text))) << k.text.size();
      EXPECT_FALSE(got.empty());
    } else {
      // A refused text gives an empty string, not null.
      EXPECT_EQ(got, "") << k.text.size();
    }
  }
}

TEST(VisualText, cut_tail_is_dropped_and_invalid_bytes_become_replacement) {
  // The number of U+FFFD follows how far each sequence was valid. E0 A0 is a good start and
  // becomes one, while in ED A0 80 the A0 may not follow ED, so each of the three bytes is
  // replaced by itself.
  struct {
    std::string text;
    std::string visual;  // left-to-right paragraph
  } cases[] = {
      {"ab\xE0", "ab"},          // lone lead byte at the end
      {"ab\xF0\x9F\x98", "ab"},  // 4-byte character cut after 3
      {"a\x80"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // stray continuation byte
      {"a\xC0\x80"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},  // overlong NUL
      {"a\xED\xA0\x80"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},  // surrogate
      {"a\xE0\xA0"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // cut in the middle
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a\xF0\x9F\x98\x80"
       "b",
       "a\xF0\x9F\x98\x80"
       "b"},  // a whole 4-byte character stays
      {"\xE0", ""},
  };
  for (auto& k : cases) {
    // Exact-size heap copy without a terminator, so ASan sees any read past it.
    char* text = static_cast<char*>(malloc(k.text.size()));
    memcpy(text, k.text.data(), k.text.size());
    BidiText request;
    BidiTextInit(&request);
    request.text = text;
    request.length = (int32_t)k.text.size();
    request.direction = BIDI_DIR_LTR;
    char out[64];
    int n = BidiToVisual(&request, out, sizeof(out));
    EXPECT_EQ(Hex(out), Hex(k.visual)) << Hex(k.text);
    // The return value counts characters, not bytes: "a", a stray 80 and "b" return 3 although the
    // output takes 5 bytes.
    EXPECT_EQ(n, CodePointCount(k.visual)) << Hex(k.text);
    free(text);
  }
  // Through ToVisualText: a heap text ending in a lone E0.
  char* text = static_cast<char*>(malloc(8));
  // Seven bytes of text and the literal's own terminator make the 8; the text ends in E0 with only
  // the terminator after it.
  memcpy(text, "\xD8\xA8\xD9\x87 1\xE0", 8);
  text[7] = 0;
  char* lone = static_cast<char*>(malloc(2));
  lone[0] = (char)0xE0;
  lone[1] = 0;
  EXPECT_EQ(Hex(ToVisualText(text)), Hex(IcuVisual("\xD8\xA8\xD9\x87 1")));
  EXPECT_STREQ(ToVisualText(lone), "");
  free(text);
  free(lone);
}

TEST(VisualText, result_never_overruns_a_small_output) {
  // 5 plain letters (10 bytes) shape to 5 presentation forms (15 bytes).
  const char* word = "\xD8\xB3\xD9\x85\xD8\xA8\xD9\x86\xD8\xAA";  // سمبنت
  std::string whole = Visual(word);
  ASSERT_EQ(whole.size(), 15u);
  // 11 is the smallest size the request check accepts for a length of 10. There at most three
  // forms fit (9 bytes and the terminator), and all five need 16.
  for (int outSize = 11; outSize <= 16; outSize++) {
    char* out = static_cast<char*>(malloc(outSize));  // exact size: ASan catches a write past it
    BidiText request;
    BidiTextInit(&request);
    request.text = word;
    request.length = 10;
    int n = BidiToVisual(&request, out, outSize);
    std::string got = out;
    EXPECT_LT((int)got.size(), outSize);
    // What survives is the left part of the visual text, so a cut drops the letters that are read
    // first.
    EXPECT_EQ(got, whole.substr(0, got.size())) << outSize;
    EXPECT_EQ(got.size() % 3, 0u) << "cut inside a character at " << outSize;
    EXPECT_EQ(n, (int)got.size() / 3);
    free(out);
  }
}

TEST(VisualText, request_checks_and_options) {
  BidiText request;
  // Every member is set to a wrong value first, so the checks below show that BidiTextInit
  // overwrites it instead of finding it right by chance.
  request.text = "x";
  request.length = 9;
  request.charset = 7;
  request.direction = 7;
  BidiTextInit(&request);
  EXPECT_EQ(request.text, nullptr);
  EXPECT_EQ(request.length, 0);
  EXPECT_EQ(request.charset, BIDI_CHARSET_UTF8);
  EXPECT_EQ(request.direction, BIDI_DIR_RTL);

  char out[32];
  EXPECT_EQ(BidiToVisual(nullptr, out, sizeof(out)), -1);
  EXPECT_EQ(BidiToVisual(&request, out, sizeof(out)), -1);  // no text
  request.text = "abc";
  EXPECT_EQ(BidiToVisual(&request, out, sizeof(out)), -1);  // length 0
  request.length = 3;
  EXPECT_EQ(BidiToVisual(&request, nullptr, sizeof(out)), -1);
  // One byte must be left for the terminator, so a length equal to the output size is already
  // refused.
  EXPECT_EQ(BidiToVisual(&request, out, 3), -1);  // length not below outSize
  EXPECT_EQ(BidiToVisual(&request, out, 4), 3);
  EXPECT_STREQ(out, "abc");

  // Direction: a Latin word before a Farsi one swaps places only right to left.
  const char* mixed = "ab \xD8\xA8";
  request.text = mixed;
  request.length = (int32_t)strlen(mixed);
  request.direction = BIDI_DIR_LTR;
  BidiToVisual(&request, out, sizeof(out));
  EXPECT_EQ(Hex(out), Hex("ab \xEF\xBA\x8F"));
  request.direction = BIDI_DIR_RTL;
  BidiToVisual(&request, out, sizeof(out));
  EXPECT_EQ(Hex(out), Hex("\xEF\xBA\x8F ab"));

  // CP1256 (kinds 1 and 2): one byte per character in and out.
  for (int kind : {1, 2}) {
    request.text = "(ab) 12";
    request.length = 7;
    request.charset = kind;
    request.direction = BIDI_DIR_LTR;
    EXPECT_EQ(BidiToVisual(&request, out, sizeof(out)), 7);
    EXPECT_STREQ(out, "(ab) 12");
  }
}

TEST(VisualText, strip_bom_removes_every_zero_width_no_break_space) {
  uint32_t cps[] = {0xFEFF, 0x41, 0xFEFF, 0xFEFF, 0x42, 0xFEFF};
  // Compacts the array in place and returns the new count; only the first 2 entries mean anything
  // afterwards.
  EXPECT_EQ(StripBom32(cps, 6), 2);
  EXPECT_EQ(cps[0], 0x41u);
  EXPECT_EQ(cps[1], 0x42u);
  EXPECT_EQ(StripBom32(cps, 0), 0);
}

TEST(VisualText, farsi_words_digits_mirrors_and_ligatures_agree_with_icu) {
  // The bytes E2 80 8C are U+200C, which keeps the letters on its two sides from joining. The
  // others cover lam-alef variants, brackets that mirror, Persian digits, grouped numbers and
  // Latin words on both sides of Farsi.
  const char* samples[] = {
      "لا",
      "سلام 123 دنیا",
      "(مبلغ)",
      "مبلغ: 1,250,000 ریال",
      "گزارش [پایانه] <ورود>",
      "می\xE2\x80\x8Cخواهید",
      "شماره کارت: 6037-9912",
      "۱۴۰۲/۰۲/۰۱",
      "ABC مبلغ DEF",
      "ـبـ",
      "لإ لأ لآ",
      "خرید شارژ مستقیم؟",
      "پژوهش چگونه",
      "ئ ؤ ء ة",
  };
  for (const char* s : samples) EXPECT_EQ(Hex(Visual(s)), Hex(IcuVisual(s))) << s;
}

TEST(VisualText, every_farsi_literal_of_the_tree_agrees_with_icu) {
  std::vector<std::string> files;
  SourcesUnder(SourceDir() + "/Source", &files);
  SourcesUnder(SourceDir() + "/Tools/pictures", &files);
  ASSERT_FALSE(files.empty());
  int checked = 0;
  for (const std::string& file : files) {
    for (const std::string& lit : StringLiterals(ReadFileBytes(file))) {
      if (!ValidUtf8(lit) || !HasArabicScript(lit)) continue;
      std::string got = Visual(lit.c_str());
      // Literals over a limit are not skipped: they must give the empty result, so both outcomes
      // of the conversion are checked on real texts.
      if (lit.size() > BIDI_MAX_BYTES || CodePointCount(lit) > BIDI_MAX_CHARS) {
        EXPECT_EQ(got, "") << file << ": " << lit;
      } else {
        EXPECT_EQ(Hex(got), Hex(IcuVisual(lit))) << file << ": " << lit;
      }
      checked++;
    }
  }
  // Without this the test would pass with no comparison made, for example if the scanner stopped
  // recognising literals.
  EXPECT_GT(checked, 0);
  printf("checked %d Farsi literals in %zu files\n", checked, files.size());
}

}  // namespace
