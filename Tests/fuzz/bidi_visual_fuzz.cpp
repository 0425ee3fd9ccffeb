// The bidi conversion on random bytes: BidiToVisual over an exact-size heap
// text (no terminator) into an exact-size output of a size the input chooses,
// and ToVisualText on the same bytes; results are well-formed UTF-8 in bounds.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "VisualText.h"
#include "utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: output size and options; the rest is the text.
  int outSize = 1 + data[0] * 2;  // 1..511
  int charset = (data[1] & 3) == 1 ? 1 : 0;
  int direction = (data[1] & 4) ? 1 : 0;
  data += 2;
  size -= 2;

  char* text = (char*)malloc(size ? size : 1);
  memcpy(text, data, size);
  char* out = (char*)malloc((size_t)outSize);
  BidiText request;
  BidiTextInit(&request);
  request.text = text;
  request.length = (int32_t)size;
  request.charset = charset;
  request.direction = direction;
  int n = BidiToVisual(&request, out, outSize);
  if (n >= 0) {
    size_t len = strnlen(out, (size_t)outSize);
    if (len >= (size_t)outSize) abort();
    if (charset == 0 && !WellFormedUtf8((const unsigned char*)out, len)) abort();
    if (n > BIDI_MAX_CHARS) abort();
  }
  free(out);
  free(text);

  char* terminated = (char*)malloc(size + 1);
  memcpy(terminated, data, size);
  terminated[size] = 0;
  const char* visual = ToVisualText(terminated);
  size_t len = strnlen(visual, VISUAL_SLOT_SIZE);
  if (len >= VISUAL_SLOT_SIZE) abort();
  if (!WellFormedUtf8((const unsigned char*)visual, len)) abort();
  free(terminated);
  return 0;
}
