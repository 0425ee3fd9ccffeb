// Text figures, in microseconds per call, each beside a yardstick measured in the
// same run:
// - ToVisualText on a 40-letter Farsi line; yardstick: GNU FriBidi called directly
//   on the same line (UTF-8 in, visual order, UTF-8 out), the work it wraps.
// - IranSystemToUtf8 on 40 Iran System letters; yardstick: the least a one-byte
//   code page conversion does (reverse the bytes, one table lookup a byte to a
//   3-byte UTF-8 sequence).
//
// Usage: visual_text_bench [iterations a run (20000)] [rounds (15)]
#include <fribidi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FarsiShape.h"
#include "VisualText.h"
#include "bench_timing.h"

namespace {

template <typename F>
double PerCall(int n, F&& f) {
  return SecondsOf([&] {
           for (int i = 0; i < n; ++i) f();
         }) /
         n;
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = argc > 1 ? atoi(argv[1]) : 20000;
  int rounds = argc > 2 ? atoi(argv[2]) : 15;
  if (iterations < 1) iterations = 1;
  if (rounds < 1) rounds = 1;
  InitTextMutex();

  // 40 letters of plain Arabic script in 10 words (89 bytes).
  const std::string line = "پرداخت موفق بود لطفا رسید خود را بگیرید پرداخت با";
  int letters = 0;
  for (unsigned char c : line) letters += (c & 0xC0) == 0xC0;
  // 40 Iran System letters in visual order (a terminal name as the host sends it).
  char iranSystem[41];
  const unsigned char pattern[] = {0xF9, 0x93, 0xF4, 0xA8, 0xA4, 0x91, 0xF6, 0xE5};
  for (int i = 0; i < 40; i++) iranSystem[i] = (char)pattern[i % 8];
  iranSystem[40] = 0;

  volatile char sink = 0;
  auto visual = [&] { sink = sink ^ ToVisualText(line.c_str())[0]; };
  auto fribidi = [&] {
    FriBidiChar logical[BIDI_MAX_CHARS + 1], shown[BIDI_MAX_CHARS + 1];
    FriBidiStrIndex n =
        fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, line.data(), FriBidiStrIndex(line.size()), logical);
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    fribidi_log2vis(logical, n, &direction, shown, nullptr, nullptr, nullptr);
    char out[VISUAL_SLOT_SIZE];
    fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, shown, n, out);
    sink = sink ^ out[0];
  };
  auto shape = [&] {
    char text[41];
    memcpy(text, iranSystem, sizeof(text));
    char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
    IranSystemToUtf8(text, out);
    sink = sink ^ out[0];
  };
  static char table[256][3];
  for (int b = 0; b < 256; ++b) {  // U+FE80 + b: a presentation form, 3 bytes in UTF-8
    unsigned cp = 0xFE80u + unsigned(b) % 0x7D;
    table[b][0] = char(0xE0 | (cp >> 12));
    table[b][1] = char(0x80 | ((cp >> 6) & 0x3F));
    table[b][2] = char(0x80 | (cp & 0x3F));
  }
  auto lookup = [&] {
    char text[41];
    memcpy(text, iranSystem, sizeof(text));
    char out[3 * 40 + 1];
    int o = 0;
    for (int i = 39; i >= 0; --i) {
      memcpy(out + o, table[static_cast<unsigned char>(text[i])], 3);
      o += 3;
    }
    out[o] = 0;
    sink = sink ^ out[0];
  };

  RatioFigure v = AlternatingRatio(
      rounds, [&] { return PerCall(iterations, visual); }, [&] { return PerCall(iterations, fribidi); });
  RatioFigure s = AlternatingRatio(
      rounds, [&] { return PerCall(iterations, shape); }, [&] { return PerCall(iterations, lookup); });
  std::string name =
      "ToVisualText, " + std::to_string(letters) + " letters (" + std::to_string(line.size()) + " bytes)";
  PrintRatio(name.c_str(), "FriBidi directly", v, 1e6, "us");
  PrintRatio("IranSystemToUtf8, 40 letters", "table conversion", s, 1e6, "us");
  return 0;
}
