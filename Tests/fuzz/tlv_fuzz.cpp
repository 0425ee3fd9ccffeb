// FindTlvField on arbitrary lists, tags and output sizes: no read past the list,
// no write past the output size, a terminated value or an untouched buffer.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "Tlv.h"

static const unsigned char kCanary = 0xA5;
static const int kCanaryBytes = 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: the tag (mostly 0-99, sometimes negative); second: the output
  // size, 0 to 254 or 256 (room for the longest value).
  int tag = (data[0] < 200) ? data[0] % 100 : (int8_t)data[0];
  int outSize = (data[1] == 255) ? 256 : data[1];
  int length = (int)(size - 2);
  char* list = (char*)malloc(length > 0 ? (size_t)length : 1);
  memcpy(list, data + 2, (size_t)length);
  unsigned char* out = (unsigned char*)malloc((size_t)outSize + kCanaryBytes);
  memset(out, kCanary, (size_t)outSize + kCanaryBytes);

  int n = FindTlvField(list, length, tag, (char*)out, outSize);

  if (n < 0 || n > length) abort();
  if (n > 0 && (n > outSize - 1 || out[n] != 0)) abort();
  if (n == 0 && out[0] != kCanary && out[0] != 0) abort();
  for (int i = (n > 0 ? n + 1 : 1); i < outSize + kCanaryBytes; i++) {
    if (out[i] != kCanary) abort();
  }
  free(out);
  free(list);
  return 0;
}
