// Hexadecimal digits of the older exchange helpers: one digit's value, a hex
// text to bytes and a nibble to its digit. Both cases are read.
#pragma once

// 0-15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for any other character.
int HexDigitValue(char ch);
// The first n characters of text (n even) as n / 2 bytes into output: n / 2, or
// -1 at the first pair that is not two hex digits (the bytes before it written).
int HexTextToBytes(const char* text, unsigned char* output, int n);
// The upper-case digit of the low 4 bits of value.
char NibbleToHexChar(int value);
