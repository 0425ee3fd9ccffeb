// Hexadecimal digits of the older exchange helpers (see HexDigits.h).
#include "HexDigits.h"

#include "HexBcd.h"

int HexDigitValue(char ch) { return HexNibble(ch, HEX_EITHER_CASE); }

int HexTextToBytes(const char* text, unsigned char* output, int n) {
  if (text == nullptr || output == nullptr || n < 0) return -1;
  for (int i = 0; i < n / 2; ++i) {
    int hi = HexDigitValue(text[2 * i]);
    int lo = hi < 0 ? -1 : HexDigitValue(text[2 * i + 1]);
    if (lo < 0) return -1;
    output[i] = (unsigned char)(hi << 4 | lo);
  }
  return n / 2;
}

char NibbleToHexChar(int value) { return NibbleToHex(value); }
