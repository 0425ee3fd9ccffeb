// Hexadecimal text to bytes, right-aligned by nibbles in a cleared output.
#include "HexCase.h"

#include <string.h>

#include "HexBcd.h"

int HexToBinCase(unsigned char* out, const char* text, int outLength, int textLength, int digitsOnly) {
  if (outLength < 0) outLength = 0;
  if (outLength > 255) outLength = 255;
  if (textLength < 0) textLength = 0;
  if (textLength > 255) textLength = 255;
  memset(out, 0, outLength);
  int nibbles = 2 * outLength;
  int nibble = textLength < nibbles ? nibbles - textLength : 0;
  for (int i = 0; i < textLength && nibble < nibbles; ++i, ++nibble) {
    int v = HexNibble(text[i], digitsOnly ? HEX_DECIMAL : HEX_EITHER_CASE);
    if (v < 0) {
      memset(out, 0, outLength);
      return 0;
    }
    if (nibble % 2 == 0) {
      out[nibble / 2] = (unsigned char)(v << 4);
    } else {
      out[nibble / 2] |= (unsigned char)v;
    }
  }
  return 1;
}
