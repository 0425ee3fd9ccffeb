// UTF-8 Farsi to Iran System bytes (see iran_system.h).
#include "iran_system.h"

#include <vector>

namespace hostsim {
namespace {

// One row of the shape table. Letters with a single form repeat the same byte, and for a letter
// that is not dual the joined byte is not used.
struct Letter {
  char32_t code;
  unsigned char isolated;  // joined to neither neighbour
  unsigned char final;     // joined to the letter before only
  unsigned char joined;    // joined to the letter after (initial or medial shape)
  bool dual;               // can join the letter after it
};

// The terminal shapes a letter from its neighbours' bytes: the byte before must
// be a shape that joins on, the byte after a shape that joins back.
const Letter kLetters[] = {
    {U'ا', 0x90, 0x91, 0x91, false}, {U'آ', 0x8D, 0x8D, 0x8D, false}, {U'ء', 0x8F, 0x8F, 0x8F, false},
    {U'ب', 0x92, 0x92, 0x93, true},  {U'پ', 0x94, 0x94, 0x95, true},  {U'ت', 0x96, 0x96, 0x97, true},
    {U'ث', 0x98, 0x98, 0x99, true},  {U'ج', 0x9A, 0x9A, 0x9B, true},  {U'چ', 0x9C, 0x9C, 0x9D, true},
    {U'ح', 0x9E, 0x9E, 0x9F, true},  {U'خ', 0xA0, 0xA0, 0xA1, true},  {U'د', 0xA2, 0xA2, 0xA2, false},
    {U'ذ', 0xA3, 0xA3, 0xA3, false}, {U'ر', 0xA4, 0xA4, 0xA4, false}, {U'ز', 0xA5, 0xA5, 0xA5, false},
    {U'ژ', 0xA6, 0xA6, 0xA6, false}, {U'س', 0xA7, 0xA7, 0xA8, true},  {U'ش', 0xA9, 0xA9, 0xAA, true},
    {U'ص', 0xAB, 0xAB, 0xAC, true},  {U'ض', 0xAD, 0xAD, 0xAE, true},  {U'ط', 0xAF, 0xAF, 0xAF, true},
    {U'ظ', 0xE0, 0xE0, 0xE0, true},  {U'ع', 0xE1, 0xE2, 0xE3, true},  {U'غ', 0xE5, 0xE6, 0xE7, true},
    {U'ف', 0xE9, 0xE9, 0xEA, true},  {U'ق', 0xEB, 0xEB, 0xEC, true},  {U'ک', 0xED, 0xED, 0xEE, true},
    {U'ك', 0xED, 0xED, 0xEE, true},  {U'گ', 0xEF, 0xEF, 0xF0, true},  {U'ل', 0xF1, 0xF1, 0xF3, true},
    {U'م', 0xF4, 0xF4, 0xF5, true},  {U'ن', 0xF6, 0xF6, 0xF7, true},  {U'و', 0xF8, 0xF8, 0xF8, false},
    {U'ه', 0xF9, 0xF9, 0xFA, true},  {U'ی', 0xFD, 0xFC, 0xFE, true},  {U'ي', 0xFD, 0xFC, 0xFE, true},
    {U'ئ', 0x8E, 0x8E, 0x8E, false}, {U'،', ',', ',', ',', false},    {U'؛', ';', ';', ';', false},
    {U'؟', '?', '?', '?', false},
};

const Letter* FindLetter(char32_t c) {
  for (const auto& l : kLetters)
    if (l.code == c) return &l;
  return nullptr;
}

// Turns UTF-8 into code points. A byte that cannot start a sequence, or a sequence cut off by the
// end of the string, gives one '?' and moves on a single byte, so decoding picks up again at the
// next lead byte.
std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: D8 A7 gives 0x18, then 0x18 << 6 | 0x27 =
    // 0x627, the letter alef.
    char32_t v = extra == 0 ? c : char32_t(c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out.push_back(v);
    i += size_t(extra) + 1;
  }
  return out;
}

}  // namespace

std::string Utf8ToIranSystem(const std::string& utf8) {
  std::vector<char32_t> text = Decode(utf8);
  std::string logical;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= U'۰' && c <= U'۹') {
      // Farsi digits map to 0x80 to 0x89, so ۵ becomes 0x85.
      logical.push_back(char(0x80 + (c - U'۰')));
      continue;
    }
    if (c < 0x80) {
      logical.push_back(char(c));
      continue;
    }
    const Letter* l = FindLetter(c);
    if (!l) {
      logical.push_back('?');
      continue;
    }
    // Hamza and the punctuation marks have table rows for their bytes, yet they break the joining
    // on both sides, so being in the table is not enough.
    auto joining = [](char32_t x) {
      return x > 0x7F && FindLetter(x) && x != U'ء' && x != U'،' && x != U'؛' && x != U'؟';
    };
    const Letter* prev = i > 0 && joining(text[i - 1]) ? FindLetter(text[i - 1]) : nullptr;
    // The letter before must itself be able to join forward; after alef or dal the next letter
    // starts afresh.
    bool join_prev = prev && prev->dual && joining(c);
    bool join_next = l->dual && i + 1 < text.size() && joining(text[i + 1]);
    // Joining forward wins, as initial and medial shapes share a byte. In باب the first letter
    // takes 0x93, the alef 0x91 as it follows a joining letter, and the last 0x92 because alef
    // does not join on: 93 91 92.
    logical.push_back(char(join_next ? l->joined : join_prev ? l->final : l->isolated));
  }
  return logical;
}

}  // namespace hostsim
