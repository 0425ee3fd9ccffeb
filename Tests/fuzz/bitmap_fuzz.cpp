// Fuzzes the bitmap operations on a heap copy of exactly the input's bytes:
// no operation may touch a byte past them, and set/test/clear agree.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>

#include "Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int field = (int)(int8_t)data[0] * 2 + (data[0] & 1);  // -256..255
  size_t n = size - 1;
  int held = (int)n;
  std::unique_ptr<unsigned char[]> bm(new unsigned char[n]);
  memcpy(bm.get(), data + 1, n);

  int len = BitmapLength(bm.get(), held);
  if (len < 0 || len > held || len % 8 != 0 || (n >= 8 && len < 8)) __builtin_trap();
  if (n >= 8 && BitmapLength(bm.get()) != 8) __builtin_trap();
  bool inRange = field >= 1 && field <= 8 * len;

  BitmapSetBit(bm.get(), field, held);
  if (inRange && BitmapTestBit(bm.get(), field, held) == 0) __builtin_trap();
  if (!inRange && memcmp(bm.get(), data + 1, n) != 0) __builtin_trap();
  BitmapClearBit(bm.get(), field, held);
  if (BitmapTestBit(bm.get(), field, held) != 0) __builtin_trap();

  if (n >= 8) {  // the 8-byte primary bitmap of field 1
    BitmapSetBit(bm.get(), field);
    if (field >= 1 && field <= 64 && BitmapTestBit(bm.get(), field) == 0) __builtin_trap();
    if (field > 64 && BitmapTestBit(bm.get(), field) != 0) __builtin_trap();
    BitmapClearBit(bm.get(), field);
  }
  return 0;
}
