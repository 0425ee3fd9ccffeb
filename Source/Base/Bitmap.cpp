// ISO 8583 bitmaps, bounded by the bytes the caller holds.
#include "Bitmap.h"

int BitmapLength(const unsigned char* bitmap, int size) {
  if (bitmap == nullptr || size < 8) return 0;
  int limit = size - size % 8;
  int len = 8;
  // The top bit of each bitmap announces the next one.
  while (len + 8 <= limit && (bitmap[len - 8] & 0x80) != 0) len += 8;
  return len;
}

namespace {

bool InRange(const unsigned char* bitmap, int n, int size) { return n >= 1 && n <= 8 * BitmapLength(bitmap, size); }

unsigned char Mask(int n) { return (unsigned char)(0x80 >> ((n - 1) % 8)); }

}  // namespace

void BitmapSetBit(unsigned char* bitmap, int n, int size) {
  if (InRange(bitmap, n, size)) bitmap[(n - 1) / 8] |= Mask(n);
}

int BitmapTestBit(const unsigned char* bitmap, int n, int size) {
  if (!InRange(bitmap, n, size)) return 0;
  return bitmap[(n - 1) / 8] & Mask(n);
}

void BitmapClearBit(unsigned char* bitmap, int n, int size) {
  if (InRange(bitmap, n, size)) bitmap[(n - 1) / 8] &= (unsigned char)~Mask(n);
}
