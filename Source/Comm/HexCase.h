// Hexadecimal text to bytes, right-aligned in a cleared output.
#pragma once

// Clears out (outLength bytes, 0-255) and fills it from textLength (0-255)
// characters of text, right-aligned by nibbles; characters past 2 * outLength
// are ignored. Letters A-F/a-f are refused when digitsOnly is set. 1, or 0 for
// a character that is not allowed (out cleared again).
int HexToBinCase(unsigned char* out, const char* text, int outLength, int textLength, int digitsOnly);
