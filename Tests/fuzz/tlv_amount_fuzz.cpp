// ParseTlvAmount on arbitrary data under an arbitrary parent path: it walks no
// further than the data, returns at most its length, and an amount it takes
// is 1 to 12 digits.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "CashRegisterReceiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: the parent path's length in characters (0-63, of "72B1" repeated).
  size_t pathLen = data[0] & 63;
  char* path = (char*)malloc(pathLen + 1);
  for (size_t i = 0; i < pathLen; ++i) path[i] = "72B1"[i % 4];
  path[pathLen] = 0;
  size_t n = size - 1;
  unsigned char* buf = (unsigned char*)malloc(n ? n : 1);
  memcpy(buf, data + 1, n);
  TakeExternalAmount();
  int used = ParseTlvAmount(buf, (int)n, path);
  if (used < 0 || (size_t)used > n) abort();
  int64_t amount = TakeExternalAmount();
  if (amount < 0 || amount > INT64_C(999999999999)) abort();
  free(buf);
  free(path);
  return 0;
}
