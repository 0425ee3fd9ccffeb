// ISO 8583 bitmap bits and the bitmap length rule.
#include <gtest/gtest.h>

#include "Bitmap.h"

TEST(Bitmap, set_test_clear_within_the_primary_bitmap) {
  unsigned char bm[8] = {0};
  const int fields[] = {2, 3, 4, 11, 12, 13, 24, 41, 64};
  for (int f : fields) BitmapSetBit(bm, f);
  // Field 1 is the top bit of byte 0, so fields 2, 3 and 4 give 0x40 + 0x20 + 0x10 = 0x70, and
  // field 64 is the lowest bit of byte 7.
  EXPECT_EQ(0x70, bm[0]);
  EXPECT_EQ(0x01, bm[7]);
  for (int f = 1; f <= 64; ++f) {
    bool want = false;
    for (int g : fields) want |= (g == f);
    EXPECT_EQ(want, BitmapTestBit(bm, f) != 0) << "field " << f;
  }
  BitmapClearBit(bm, 64);
  BitmapClearBit(bm, 3);
  EXPECT_EQ(0, BitmapTestBit(bm, 64));
  EXPECT_EQ(0x50, bm[0]);
  // Out of range: nothing.
  unsigned char copy[8];
  memcpy(copy, bm, 8);
  BitmapSetBit(bm, 0);
  BitmapSetBit(bm, -3);
  BitmapSetBit(bm, 70);  // no secondary bitmap announced
  EXPECT_EQ(0, memcmp(copy, bm, 8));
  EXPECT_EQ(0, BitmapTestBit(bm, 0));
}

TEST(Bitmap, length_counts_announced_bitmaps_within_the_buffer) {
  unsigned char bm[24] = {0};
  EXPECT_EQ(8, BitmapLength(bm, 24));
  // The top bit of a bitmap announces the next one, which counts only if the stated buffer size
  // holds it.
  bm[0] = 0x80;
  EXPECT_EQ(16, BitmapLength(bm, 24));
  EXPECT_EQ(8, BitmapLength(bm));  // field 1 holds one bitmap
  BitmapSetBit(bm, 70, 24);
  EXPECT_NE(0, BitmapTestBit(bm, 70, 24));
  // Field 70 is the sixth bit of the second bitmap: 70 - 65 = 5, and 0x80 >> 5 = 0x04 in byte 8.
  EXPECT_EQ(0x04, bm[8]);
  EXPECT_EQ(0, BitmapTestBit(bm, 130, 24));
  bm[8] |= 0x80;
  EXPECT_EQ(24, BitmapLength(bm, 24));
  BitmapSetBit(bm, 130, 24);
  EXPECT_NE(0, BitmapTestBit(bm, 130, 24));
  EXPECT_EQ(0, BitmapLength(nullptr, 8));
}
