#include "Utf8Cut.h"

#include <string.h>

static int IsContinuation(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

size_t Utf8CutPoint(const char* text, size_t n) {
  while (n > 0 && IsContinuation(text[n])) n--;
  return n;
}

void Utf8CutToFit(char* text, size_t max) {
  size_t n = strlen(text);
  if (n <= max) return;
  text[Utf8CutPoint(text, max)] = 0;
}

size_t Utf8CopyWhole(char* dst, size_t dstSize, const char* src) {
  size_t n = strnlen(src, dstSize);
  if (n > dstSize - 1) n = Utf8CutPoint(src, dstSize - 1);
  memmove(dst, src, n);
  dst[n] = 0;
  return n;
}
