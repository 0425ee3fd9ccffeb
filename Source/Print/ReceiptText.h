// Texts of the receipts: configuration values and record fields made safe to
// draw (terminated, well-formed UTF-8, never read past their field), Farsi put
// into visual order, and the line shapes every receipt layout shares.
#pragma once

#include <stddef.h>

// Well-formed UTF-8 of the first `length` bytes of text (up to a zero byte) into
// out (outSize bytes, terminated): every ill-formed byte becomes '?', and a text
// that does not fit is cut at a whole character. Returns the length written.
size_t CopyUtf8Text(char* out, size_t outSize, const char* text, size_t length);

// Makes text (a buffer of size bytes) well-formed in place (CopyUtf8Text): a
// text formatted with byte counts ("%.6s") may have cut a character.
void MakeUtf8InPlace(char* text, size_t size);

// A record field of fieldSize bytes, which need not hold a terminator, as a
// terminated well-formed text (CopyUtf8Text).
void CopyFieldText(char* out, size_t outSize, const char* field, size_t fieldSize);

// The value of key, at most `bytes` bytes of it, as a terminated well-formed
// text (CopyUtf8Text) in out; "" when the key is missing.
void ReadCfgText(const char* key, int bytes, char* out, size_t outSize);

// The visual order of a (Farsi or mixed) text into out (outSize bytes, at least
// 2): a right-to-left paragraph. The conversion works in the caller's buffer,
// so a worker and the user-interface thread never share a result.
void VisualCopy(const char* text, char* out, size_t outSize);

// Draws a text given in logical order, in visual order, with PrintText's align.
void PrintFarsi(const char* text, int align);

// One line: value left as it is (numbers, identifiers, dates), label right in
// visual order, then a feed.
void PrintValueLabel(const char* value, const char* label);

// One line: value left and label right, both in visual order, then a feed.
void PrintFarsiValueLabel(const char* value, const char* label);

// One centred line in visual order, then a feed.
void PrintCentredLine(const char* text);
