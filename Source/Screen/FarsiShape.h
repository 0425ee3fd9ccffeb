// Iran System code page to shaped UTF-8: texts the host sends in the one-byte
// Iran System code page, in visual order, become logical-order UTF-8 with each
// Persian letter in its presentation form (isolated, initial, medial, final).
#pragma once

// Bytes of the input that are read: a longer text is taken up to this length.
#define IRAN_SYSTEM_INPUT_MAX 255
// Bytes of shaped output at most (the result is cut at a character boundary);
// out must hold IRAN_SYSTEM_OUTPUT_MAX + 1 bytes.
#define IRAN_SYSTEM_OUTPUT_MAX 126

// Shapes text (Iran System, visual order) into out (zero-terminated UTF-8,
// logical order, at most IRAN_SYSTEM_OUTPUT_MAX bytes). text is reversed in
// place: afterwards it holds the logical-order bytes. Bytes without a mapping
// become U+FFFD. Returns the number of input bytes taken, modulo 256.
int IranSystemToUtf8(char* text, char* out);

// 1 when the byte is a letter shape that joins the letter after it, else 0.
int IsBeforeChasban(unsigned char c);
// 1 when the byte is a letter that joins the letter before it, else 0.
int IsAfterChasban(unsigned char c);

// Byte-wise reversal of the first IRAN_SYSTEM_INPUT_MAX bytes of text into out
// (out may be text; out receives the zero terminator).
void ReverseString(const char* text, char* out);
// Moves the zero-terminated text one byte to the right and puts 0xFF in front;
// the buffer must have room for one more byte.
void ShiftRightFill(char* text);
// Reverses the order of the characters of text into out (out may be text),
// keeping the bytes of each character in order: 3 bytes when the first byte is
// 0xEF, 2 bytes when it is 0xD8 or 0xDB, else 1 byte. A character cut by the
// terminator is taken as far as the terminator.
void ReverseUtf8Chars(const char* text, char* out);

// Reads a stored shop text (TERMINAL.NAME, RECEIPT.HEADER.LN1 / LN2) as UTF-8 for
// screens and receipts. The host stores its texts in the Iran System code page
// (zero-padded), provisioning and the merchant choice store UTF-8. Up to nBytes
// of key's value are read, up to the first zero byte: valid UTF-8 holding an
// Arabic-script letter is used as is (a character cut by the nBytes limit is
// left out); anything else is reversed byte by byte and
// converted from Iran System (IranSystemToUtf8: at most IRAN_SYSTEM_INPUT_MAX
// bytes in, IRAN_SYSTEM_OUTPUT_MAX out, unmapped bytes U+FFFD). out receives the
// text cut back to whole characters within outSize - 1 bytes and a terminator
// (outSize >= 1). Returns the length of out; a missing key gives "". nBytes is
// at most CFG_FARSI_TEXT_MAX.
#define CFG_FARSI_TEXT_MAX 1000
int ReadCfgFarsiText(const char* key, int nBytes, char* out, int outSize);
