// TDEA wrapper and its MAC.
#include "TdeaMac.h"

#include <string.h>

#include "tdea.h"

void TdeaCrypt(int mode, const uint8_t* in, const uint8_t* key, uint8_t* out) {
  static const int kKeyLen[6] = {8, 8, 16, 16, 24, 24};
  if (mode < 0 || mode > 5) return;
  TDEA(in, out, key, kKeyLen[mode], mode & 1);
}

void CalcMacTdea(int xorOnly, const uint8_t* key, const uint8_t* data, int length, uint8_t* mac) {
  uint8_t block[8] = {0};
  for (int at = 0; at < length; at += 8) {
    int n = length - at < 8 ? length - at : 8;
    for (int i = 0; i < n; i++) block[i] ^= data[at + i];
    int last = at + 8 >= length;
    if (!xorOnly && n == 8 && !last) TdeaCrypt(1, block, key, block);
  }
  TdeaCrypt(1, block, key, mac);
  explicit_bzero(block, sizeof block);
}

int IsNonAscii(const uint8_t* bytes, int length) {
  for (int i = 0; i < length; i++)
    if (bytes[i] & 0x80) return 1;
  return 0;
}
