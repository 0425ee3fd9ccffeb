// ISO 8583 bitmaps: 8 bytes per bitmap, the top bit of a bitmap's first byte
// announcing the next one; field n is bit (n-1) % 8 from the top of byte (n-1) / 8.
// Every operation is bounded by the bytes the caller holds (size, 8 by default:
// the primary bitmap of field 1) and never reads or writes past them.
#pragma once

// 8, plus 8 per further bitmap announced, at most size rounded down to a
// multiple of 8 (0 when size < 8).
int BitmapLength(const unsigned char* bitmap, int size = 8);
// Field n for 1 <= n <= 8 * BitmapLength; otherwise nothing (0).
void BitmapSetBit(unsigned char* bitmap, int n, int size = 8);
int BitmapTestBit(const unsigned char* bitmap, int n, int size = 8);
void BitmapClearBit(unsigned char* bitmap, int n, int size = 8);
