// Iran System shaping on random bytes, in exact-size heap buffers: the output
// is always well-formed UTF-8 within its bound, the input is reversed in place
// over the bytes taken, and nothing past byte 255 is read.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "FarsiShape.h"

static int WellFormedUtf8(const unsigned char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    size_t len = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    if (len == 0 || i + len > n) return 0;
    for (size_t k = 1; k < len; k++)
      if ((s[i + k] & 0xC0) != 0x80) return 0;
    if (len == 3 && c == 0xE0 && s[i + 1] < 0xA0) return 0;
    if (len == 3 && c == 0xED && s[i + 1] > 0x9F) return 0;
    i += len;
  }
  return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Up to 255 bytes are taken: from that size on the text needs no terminator.
  size_t alloc = size >= IRAN_SYSTEM_INPUT_MAX ? size : size + 1;
  char* text = (char*)malloc(alloc ? alloc : 1);
  memcpy(text, data, size);
  if (alloc > size) text[size] = 0;
  size_t taken = strnlen(text, IRAN_SYSTEM_INPUT_MAX);
  char* original = (char*)malloc(taken + 1);
  memcpy(original, text, taken);

  char* out = (char*)malloc(IRAN_SYSTEM_OUTPUT_MAX + 1);
  int n = IranSystemToUtf8(text, out);
  if (n != (int)(taken & 0xFF)) abort();
  size_t outLen = strnlen(out, IRAN_SYSTEM_OUTPUT_MAX + 1);
  if (outLen > IRAN_SYSTEM_OUTPUT_MAX) abort();
  if (!WellFormedUtf8((const unsigned char*)out, outLen)) abort();
  for (size_t i = 0; i < taken; i++)
    if (text[i] != original[taken - 1 - i]) abort();
  if (size > taken && memcmp(text + taken, data + taken, size - taken) != 0) abort();
  free(out);
  free(original);
  free(text);
  return 0;
}
