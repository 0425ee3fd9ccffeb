// Iran System code page to shaped UTF-8 (see FarsiShape.h). Each letter takes
// its presentation form from whether its neighbours join it; digits become
// Persian digits and three punctuation marks their Arabic forms.
#include "FarsiShape.h"

#include <string.h>

#include "Utf8Cut.h"
#include "config.h"

// Letter shapes that join the letter after them.
unsigned char _BeforeChasban[28] = {  // NOLINT(bugprone-reserved-identifier): the tables' given names
    0x93, 0x95, 0x97, 0x99, 0x9B, 0x9D, 0x9F, 0xA1, 0xA8, 0xAA, 0xAC, 0xAE, 0xAF, 0xE0,
    0xE3, 0xE4, 0xE7, 0xE8, 0xEA, 0xEC, 0xEE, 0xF0, 0xF3, 0xF5, 0xF7, 0xFA, 0xFB, 0xFE};

// Letters that join the letter before them (0x95, 0xAF and 0xE0 stand twice).
unsigned char _AfterChasban[61] = {  // NOLINT(bugprone-reserved-identifier)
    0x93, 0x95, 0x97, 0x99, 0x9B, 0x9D, 0x9F, 0xA1, 0xA8, 0xAA, 0xAC, 0xAE, 0xAF, 0xE0, 0xE3, 0xE4,
    0xE7, 0xE8, 0xEA, 0xEC, 0xEE, 0xF0, 0xF3, 0xF5, 0xF7, 0xFA, 0xFB, 0xFE, 0x91, 0xA2, 0xA3, 0xA4,
    0xA5, 0xA6, 0xF2, 0xF8, 0x92, 0x94, 0x95, 0x96, 0x98, 0x9A, 0x9C, 0x9E, 0xA0, 0xA9, 0xAB, 0xAD,
    0xAF, 0xE0, 0xE2, 0xE6, 0xE9, 0xEB, 0xED, 0xEF, 0xF1, 0xF4, 0xF6, 0xF9, 0xFC};

namespace {

enum ShapeKind { kSingle, kFourForm, kTwoForm };

// Forms of a letter: four-form letters use initial, medial, final, isolated;
// two-form letters final, isolated; single forms the first entry.
struct ShapeEntry {
  unsigned char kind;
  unsigned short forms[4];
};

const unsigned short kReplacement = 0xFFFD;

const ShapeEntry kBeh = {kFourForm, {0xFE91, 0xFE92, 0xFE90, 0xFE8F}};
const ShapeEntry kPeh = {kFourForm, {0xFB58, 0xFB59, 0xFB57, 0xFB56}};
const ShapeEntry kTeh = {kFourForm, {0xFE97, 0xFE98, 0xFE96, 0xFE95}};
const ShapeEntry kTheh = {kFourForm, {0xFE9B, 0xFE9C, 0xFE9A, 0xFE99}};
const ShapeEntry kJeem = {kFourForm, {0xFE9F, 0xFEA0, 0xFE9E, 0xFE9D}};
const ShapeEntry kTcheh = {kFourForm, {0xFB7C, 0xFB7D, 0xFB7B, 0xFB7A}};
const ShapeEntry kHah = {kFourForm, {0xFEA3, 0xFEA4, 0xFEA2, 0xFEA1}};
const ShapeEntry kKhah = {kFourForm, {0xFEA7, 0xFEA8, 0xFEA6, 0xFEA5}};
const ShapeEntry kSeen = {kFourForm, {0xFEB3, 0xFEB4, 0xFEB2, 0xFEB1}};
const ShapeEntry kSheen = {kFourForm, {0xFEB7, 0xFEB8, 0xFEB6, 0xFEB5}};
const ShapeEntry kSad = {kFourForm, {0xFEBB, 0xFEBC, 0xFEBA, 0xFEB9}};
const ShapeEntry kDad = {kFourForm, {0xFEBF, 0xFEC0, 0xFEBE, 0xFEBD}};
const ShapeEntry kTah = {kFourForm, {0xFEC3, 0xFEC4, 0xFEC2, 0xFEC1}};
const ShapeEntry kZah = {kFourForm, {0xFEC7, 0xFEC8, 0xFEC6, 0xFEC5}};
const ShapeEntry kAin = {kFourForm, {0xFECB, 0xFECC, 0xFECA, 0xFEC9}};
const ShapeEntry kGhain = {kFourForm, {0xFECF, 0xFED0, 0xFECE, 0xFECD}};
const ShapeEntry kFeh = {kFourForm, {0xFED3, 0xFED4, 0xFED2, 0xFED1}};
const ShapeEntry kQaf = {kFourForm, {0xFED7, 0xFED8, 0xFED6, 0xFED5}};
const ShapeEntry kKeheh = {kFourForm, {0xFB90, 0xFB91, 0xFB8F, 0xFB8E}};
const ShapeEntry kGaf = {kFourForm, {0xFB94, 0xFB95, 0xFB93, 0xFB92}};
const ShapeEntry kLam = {kFourForm, {0xFEDF, 0xFEE0, 0xFEDE, 0xFEDD}};
const ShapeEntry kMeem = {kFourForm, {0xFEE3, 0xFEE4, 0xFEE2, 0xFEE1}};
const ShapeEntry kNoon = {kFourForm, {0xFEE7, 0xFEE8, 0xFEE6, 0xFEE5}};
const ShapeEntry kHeh = {kFourForm, {0xFEEB, 0xFEEC, 0xFEEA, 0xFEE9}};
// Final and isolated yeh are the dotless (alef maksura) shapes.
const ShapeEntry kYeh = {kFourForm, {0xFEF3, 0xFEF4, 0xFEF0, 0xFEEF}};
const ShapeEntry kYehHamza = {kFourForm, {0xFE8B, 0xFE8C, 0xFE8A, 0xFE89}};
const ShapeEntry kAlef = {kTwoForm, {0xFE8E, 0xFE8D, 0, 0}};
const ShapeEntry kDal = {kTwoForm, {0xFEAA, 0xFEA9, 0, 0}};
const ShapeEntry kThal = {kTwoForm, {0xFEAC, 0xFEAB, 0, 0}};
const ShapeEntry kReh = {kTwoForm, {0xFEAE, 0xFEAD, 0, 0}};
const ShapeEntry kZain = {kTwoForm, {0xFEB0, 0xFEAF, 0, 0}};
const ShapeEntry kJeh = {kTwoForm, {0xFB8B, 0xFB8A, 0, 0}};
const ShapeEntry kLamAlef = {kTwoForm, {0xFEFC, 0xFEFB, 0, 0}};
const ShapeEntry kWaw = {kTwoForm, {0xFEEE, 0xFEED, 0, 0}};

// The letter of an Iran System byte from 0x8E up, or NULL.
const ShapeEntry* LetterOf(unsigned char c) {
  switch (c) {
    case 0x92:
    case 0x93: return &kBeh;
    case 0x94:
    case 0x95: return &kPeh;
    case 0x96:
    case 0x97: return &kTeh;
    case 0x98:
    case 0x99: return &kTheh;
    case 0x9A:
    case 0x9B: return &kJeem;
    case 0x9C:
    case 0x9D: return &kTcheh;
    case 0x9E:
    case 0x9F: return &kHah;
    case 0xA0:
    case 0xA1: return &kKhah;
    case 0xA7:
    case 0xA8: return &kSeen;
    case 0xA9:
    case 0xAA: return &kSheen;
    case 0xAB:
    case 0xAC: return &kSad;
    case 0xAD:
    case 0xAE: return &kDad;
    case 0xAF: return &kTah;
    case 0xE0: return &kZah;
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4: return &kAin;
    case 0xE5:
    case 0xE6:
    case 0xE7:
    case 0xE8: return &kGhain;
    case 0xE9:
    case 0xEA: return &kFeh;
    case 0xEB:
    case 0xEC: return &kQaf;
    case 0xED:
    case 0xEE: return &kKeheh;
    case 0xEF:
    case 0xF0: return &kGaf;
    case 0xF1:
    case 0xF3: return &kLam;
    case 0xF4:
    case 0xF5: return &kMeem;
    case 0xF6:
    case 0xF7: return &kNoon;
    case 0xF9:
    case 0xFA:
    case 0xFB: return &kHeh;
    case 0xFC:
    case 0xFD:
    case 0xFE: return &kYeh;
    case 0x8E:
    case 0xC6:
    case 0xC7: return &kYehHamza;
    case 0x90:
    case 0x91: return &kAlef;
    case 0xA2: return &kDal;
    case 0xA3: return &kThal;
    case 0xA4: return &kReh;
    case 0xA5: return &kZain;
    case 0xA6: return &kJeh;
    case 0xF2: return &kLamAlef;
    case 0xF8: return &kWaw;
    default: return NULL;
  }
}

// The code point byte c stands for, given whether its neighbours join it.
unsigned int CodePointOf(unsigned char c, int joinedBefore, int joinedAfter) {
  if (c >= '0' && c <= '9') return 0x06F0 + (c - '0');
  if (c >= 0x80 && c <= 0x89) return 0x06F0 + (c - 0x80);
  switch (c) {
    case ',': return 0x060C;
    case ';': return 0x061B;
    case '?': return 0x061F;
    case 0x8D: return 0xFE81;
    case 0x8F: return 0x0621;
    default: break;
  }
  if (c < 0x80) return c;
  const ShapeEntry* letter = LetterOf(c);
  if (letter == NULL) return kReplacement;
  if (letter->kind == kTwoForm) return letter->forms[joinedBefore ? 0 : 1];
  if (joinedAfter && !joinedBefore) return letter->forms[0];
  if (joinedAfter && joinedBefore) return letter->forms[1];
  if (joinedBefore) return letter->forms[2];
  return letter->forms[3];
}

// UTF-8 of code point cp (below U+10000) into seq; returns its length.
int EncodeUtf8(unsigned int cp, char* seq) {
  if (cp < 0x80) {
    seq[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    seq[0] = (char)(0xC0 | (cp >> 6));
    seq[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  seq[0] = (char)(0xE0 | (cp >> 12));
  seq[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
  seq[2] = (char)(0x80 | (cp & 0x3F));
  return 3;
}

int InTable(const unsigned char* table, int size, unsigned char c) {
  for (int i = 0; i < size; i++)
    if (table[i] == c) return 1;
  return 0;
}

}  // namespace

int IsBeforeChasban(unsigned char c) { return InTable(_BeforeChasban, (int)sizeof(_BeforeChasban), c); }

int IsAfterChasban(unsigned char c) { return InTable(_AfterChasban, (int)sizeof(_AfterChasban), c); }

void ReverseString(const char* text, char* out) {
  char buffer[IRAN_SYSTEM_INPUT_MAX + 1];
  int n = (int)strnlen(text, IRAN_SYSTEM_INPUT_MAX);
  for (int i = 0; i < n; i++) buffer[i] = text[n - 1 - i];
  memcpy(out, buffer, (size_t)n);
  out[n] = 0;
}

void ShiftRightFill(char* text) {
  size_t n = strlen(text);
  memmove(text + 1, text, n + 1);
  text[0] = (char)0xFF;
}

void ReverseUtf8Chars(const char* text, char* out) {
  size_t n = strlen(text);
  char buffer[3 * (IRAN_SYSTEM_INPUT_MAX + 1)];
  if (n >= sizeof(buffer)) n = sizeof(buffer) - 1;
  size_t end = n;
  size_t i = 0;
  while (i < n) {
    unsigned char lead = (unsigned char)text[i];
    size_t len = lead == 0xEF ? 3 : (lead == 0xD8 || lead == 0xDB) ? 2 : 1;
    if (len > n - i) len = n - i;
    end -= len;
    memcpy(buffer + end, text + i, len);
    i += len;
  }
  memcpy(out, buffer, n);
  out[n] = 0;
}

int IranSystemToUtf8(char* text, char* out) {
  // 1. The visual-order input becomes logical order (only the bytes taken).
  int n = (int)strnlen(text, IRAN_SYSTEM_INPUT_MAX);
  char taken[IRAN_SYSTEM_INPUT_MAX + 1];
  memcpy(taken, text, (size_t)n);
  taken[n] = 0;
  ReverseString(taken, taken);
  memcpy(text, taken, (size_t)n);
  const unsigned char* logical = (const unsigned char*)taken;

  // 2-4. Each shaped character goes in front of the result, which therefore
  // holds the characters in visual order. The result stops at the last whole
  // character that fits.
  char result[IRAN_SYSTEM_OUTPUT_MAX + 4];
  memset(result, 0, sizeof(result));
  int used = 0;
  for (int i = 0; i < n; i++) {
    unsigned char c = logical[i];
    int joinedBefore = i > 0 && IsBeforeChasban(logical[i - 1]);
    int joinedAfter = logical[i + 1] != 0 && IsAfterChasban(logical[i + 1]);
    char seq[3];
    int len = EncodeUtf8(CodePointOf(c, joinedBefore, joinedAfter), seq);
    if (used + len > IRAN_SYSTEM_OUTPUT_MAX) break;
    for (int k = 0; k < len; k++) ShiftRightFill(result);
    memcpy(result, seq, (size_t)len);
    used += len;
  }

  // 5-6. Back to logical order, with the shaped forms.
  ReverseUtf8Chars(result, out);
  return n & 0xFF;
}

namespace {

// Length of the UTF-8 sequence at s (of n bytes) and its code point; 0 when it is
// not a well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// are not).
size_t DecodeUtf8(const unsigned char* s, size_t n, unsigned int* cp) {
  unsigned char c = s[0];
  size_t len = c < 0x80                   ? 1
               : (c >= 0xC2 && c <= 0xDF) ? 2
               : (c >= 0xE0 && c <= 0xEF) ? 3
               : (c >= 0xF0 && c <= 0xF4) ? 4
                                          : 0;
  if (len == 0 || len > n) return 0;
  unsigned int value = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < len; k++) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (s[k] & 0x3Fu);
  }
  if ((len == 3 && value < 0x800) || (len == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *cp = value;
  return len;
}

int IsArabicScript(unsigned int cp) {
  return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF) ||
         (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

// 1 when the n bytes are well-formed UTF-8 with at least one Arabic-script letter.
int IsFarsiUtf8(const unsigned char* s, size_t n) {
  int arabic = 0;
  for (size_t i = 0; i < n;) {
    unsigned int cp = 0;
    size_t len = DecodeUtf8(s + i, n - i, &cp);
    if (len == 0) return 0;
    if (IsArabicScript(cp)) arabic = 1;
    i += len;
  }
  return arabic;
}

// Length of the n bytes without a last UTF-8 sequence that misses bytes at the end.
size_t WithoutCutTail(const unsigned char* s, size_t n) {
  size_t start = n;
  while (start > 0 && n - start < 3 && (s[start - 1] & 0xC0) == 0x80) start--;
  if (start == 0) return n;
  unsigned char c = s[start - 1];
  size_t len = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 1;
  return len > n - (start - 1) ? start - 1 : n;
}

// Copies the longest run of whole characters of the n well-formed bytes at text
// that fits in size - 1 bytes, and a terminator; returns its length.
int CopyWholeChars(const char* text, size_t n, char* out, int size) {
  size_t room = (size_t)size - 1;
  if (n > room) n = Utf8CutPoint(text, room);
  memcpy(out, text, n);
  out[n] = 0;
  return (int)n;
}

}  // namespace

int ReadCfgFarsiText(const char* key, int nBytes, char* out, int outSize) {
  if (out == NULL || outSize < 1) return 0;
  out[0] = 0;
  if (nBytes < 0) nBytes = 0;
  if (nBytes > CFG_FARSI_TEXT_MAX) nBytes = CFG_FARSI_TEXT_MAX;
  char stored[CFG_FARSI_TEXT_MAX + 1];
  memset(stored, 0, sizeof stored);
  GetCfgData(key, stored, nBytes + 1);
  size_t n = strnlen(stored, (size_t)nBytes);
  // A value longer than the bytes read may end in a cut character: the text
  // is what comes before it.
  size_t whole = n == (size_t)nBytes ? WithoutCutTail((const unsigned char*)stored, n) : n;
  int length;
  if (IsFarsiUtf8((const unsigned char*)stored, whole)) {
    length = CopyWholeChars(stored, whole, out, outSize);
  } else {
    char visual[IRAN_SYSTEM_INPUT_MAX + 1];
    char shaped[IRAN_SYSTEM_OUTPUT_MAX + 1];
    ReverseString(stored, visual);
    IranSystemToUtf8(visual, shaped);
    length = CopyWholeChars(shaped, strlen(shaped), out, outSize);
  }
  return length;
}
