// Amount texts: thousands separators, leading zeros, padding, the 12-digit
// sum of field 4 and the decimal-point forms. Amount texts are ASCII decimal
// digits, most significant first, no sign.
#pragma once

#include <stddef.h>

// The text (cut to 24 characters) with ',' before every third digit counted
// from the right; leading zeros are kept. The result lives in a per-thread
// buffer that stays valid until this thread's next call.
char* FormatAmountCommas(const char* text);

// Inserts sep in place every group characters from the end; a blank just
// before an insertion point suppresses that separator and all to its left.
// The buffer must have room for the separators. The sized form never writes
// more than size bytes (terminator included): separators that do not fit are
// left out. A NULL text is returned unchanged.
char* InsertSeparator(char* text, char sep, int group);
char* InsertSeparator(char* text, char sep, int group, size_t size);

// Removes leading '0's in place; an all-zero or empty text becomes "0".
char* StripLeadingZeros(char* text);

// Right-aligns text in width characters with '0' on the left (buffer of
// width + 1 bytes); a text of width characters or more is left alone.
void PadZerosLeft(char* text, int width);

// result (13 bytes) := a + b, both right-aligned over twelve zeros; a carry out
// of the twelfth digit is dropped. Longer inputs keep their last 12 digits.
void AddAmountStr12(const char* a, const char* b, char* result);

// "98765" -> "987.65", "5" -> "0.05", "" -> "0.00" in place (buffer of at least
// length + 2 and 5 bytes). Returns the new length.
int InsertDecimalPoint(char* text);

// The 12 BCD digits of a 6-byte amount without leading zeros, with the decimal
// point ("0.00" when all zero), into out (16 bytes). Returns the length.
int FormatAmountDecimal(const unsigned char* amount, char* out);

// "%d.%02d" of value / 100 and value % 100 (a '-' first for negatives).
int FormatCents(char* out, int value);

// Copies text without its leading '0's into out, no terminator; an all-zero
// text gives "0". Returns the number of characters written.
int StripZerosCopy(const char* text, char* out);

// Fill helpers.
void PadLeft(char* text, int width, char fill);
void PadLeftWith(char fill, int width, const char* src, char* dst);  // dst at most 31 characters
int PadString(char* text, int n, char fill);
void PadLeftInPlace(char* text, int width, char fill);
void ZeroPadLeftN(char* text, int width);  // at most 255 characters

// Persian digits of the ASCII digits of text (other characters dropped), at most
// 32 digits, in a per-thread buffer valid until this thread's next call.
const char* ToPersianDigits(const char* text);
