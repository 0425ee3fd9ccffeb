// Text figures: ToVisualText and IranSystemToUtf8 on a 40-letter Farsi line,
// in microseconds per call.
//
// Usage: visual_text_bench [iterations (20000)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FarsiShape.h"
#include "VisualText.h"
#include "bench_timing.h"

int main(int argc, char** argv) {
  int iterations = argc > 1 ? atoi(argv[1]) : 20000;
  if (iterations < 1) iterations = 1;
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
  double visual = MicrosPerCall(iterations, [&] { sink = sink ^ ToVisualText(line.c_str())[0]; });
  double shape = MicrosPerCall(iterations, [&] {
    char text[41];
    memcpy(text, iranSystem, sizeof(text));
    char out[IRAN_SYSTEM_OUTPUT_MAX + 1];
    IranSystemToUtf8(text, out);
    sink = sink ^ out[0];
  });
  printf("ToVisualText, %d letters (%zu bytes): %.2f us per call\n", letters, line.size(), visual);
  printf("IranSystemToUtf8, 40 letters:        %.2f us per call\n", shape);
  return 0;
}
