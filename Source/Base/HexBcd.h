// Conversions between bytes, hexadecimal text, packed BCD and decimal text,
// big-endian codecs and checksums. All work on caller buffers; hex text is
// produced in upper case, high nibble first.
//
// Every hexadecimal digit of the application is read with HexNibble and written
// with NibbleToHex. The readers below differ only in what they make of a
// character that is not a hex digit; each says so.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ---- One hexadecimal digit ------------------------------------------------

// The digits HexNibble accepts.
enum HexDigitSet {
  HEX_EITHER_CASE = 0,  // '0'-'9', 'A'-'F', 'a'-'f'
  HEX_UPPER_CASE = 1,   // '0'-'9', 'A'-'F'
  HEX_DECIMAL = 2       // '0'-'9'
};
// 0-15 for a digit of the set (HexDigitSet), -1 for any other character.
int HexNibble(char ch, int digits);
// The upper-case digit of the low four bits of value.
char NibbleToHex(int value);

// ---- Bytes to hex text ----------------------------------------------------

// Hex text of the first n nibbles of bytes (an odd n ends with the high nibble
// of the last byte), no terminator; returns n (0 when n < 1).
int BinToHexAscii(char* out, const unsigned char* bytes, int n);
// The same, terminated after n characters.
int BinToHexAsciiZ(char* out, const unsigned char* bytes, int n);
// Two characters per byte of n bytes. The names all come from the callers'
// modules; they differ only in the terminator after 2n characters and the
// result.
void BytesToHexText(char* out, const unsigned char* bytes, int n);  // terminated
void BytesToHexStr(char* out, const unsigned char* bytes, int n);   // terminated
void BinToHexStr(char* out, const unsigned char* bytes, int n);     // terminated
void BinToHexZ(char* out, const unsigned char* bytes, int n);       // terminated
void BinToHex(char* out, const unsigned char* bytes, int n);        // no terminator
int BinToHexChars(char* out, const unsigned char* bytes, int n);    // no terminator, returns 1
// Two characters and a terminator.
void ByteToHexPair(unsigned char b, char* out);

// ---- Hex text to bytes ----------------------------------------------------

// n bytes from 2n characters of either case (n 0: the whole text, rounded
// down to pairs). A non-hex first character of a pair ends the conversion:
// returns the bytes made so far. A non-hex second character returns 0.
// Returns n when every pair converts.
int HexStrToBytes(unsigned char* out, const char* text, int n);
// Like HexStrToBytes, but a non-hex second character counts as 16 (OR-ed into
// the byte) and the conversion goes on; a terminator as second character ends
// it with that byte counted.
int HexToBytes(unsigned char* out, const char* text, int n);
// Packs n characters into (n + 1) / 2 bytes, high nibble first; an odd n
// leaves the last low nibble 0. Not a hex digit: ':' to '?' continue the digits
// as 10-15, anything else reads as 15. Returns the bytes written (0 for n < 1).
int HexAsciiToBin(unsigned char* out, const char* text, int n);
// Reads 2n characters into n bytes without a check. Not a hex digit: the
// character, upper-cased, minus '0' up to '9', else minus 55.
void HexStrToBin(const char* text, unsigned char* out, int n);
// n characters into n / 2 bytes (an odd last character is ignored). Not a hex
// digit: its low four bits up to 0x40, else upper-cased minus 55.
void AscToBcd(const char* text, int n, unsigned char* out);
// One character of either case. Not a hex digit: the character minus '0' (so a
// caller can refuse a result outside 0-15).
int HexCharValue(char ch);
// HexCharValue(text[0]) * 16 + HexCharValue(text[1]).
int HexPairValue(const char* text);
// One upper-case character. Not a hex digit: (high four bits) * 10 + (low four
// bits) - 30 of the character, less 1 when that is above 9 (so 'a' reads 30).
int HexCharToNibble(char ch);
// HexCharToNibble(hi) * 16 + HexCharToNibble(lo), cut to a byte.
unsigned char HexPairToByte(char hi, char lo);

// ---- Packed BCD -----------------------------------------------------------

int HiNibble(unsigned char b);
int LoNibble(unsigned char b);
// Tens * 10 + units of one BCD byte (unchecked).
int BcdByteToInt(unsigned char b);
// 0-99 to one BCD byte (a negative value as 0, above 99 modulo 100).
unsigned char ByteToBcd(int v);
// value to 2n zero-padded digits in n bytes (higher digits are lost); both
// compute the same.
void IntToBcd(unsigned char* out, unsigned long value, int n);
void ULongToBcd(unsigned long value, int n, unsigned char* out);
// The value of the first n BCD bytes (at most 32) read as decimal text, so a
// nibble above 9 ends the digits; also through out when out is given.
long BcdToLong(const unsigned char* bytes, int n, long* out);
// The value of n BCD bytes, digit by digit (unchecked).
unsigned int BcdToUInt(const unsigned char* bytes, int n);
int BcdAdd(const unsigned char* a, const unsigned char* b, int n, unsigned char* out);     // carry
int BcdSubAbs(const unsigned char* a, const unsigned char* b, int n, unsigned char* out);  // 1 when a < b
int BcdAddN(unsigned char* a, const unsigned char* b, int n);                              // carry
int BcdIncrement(unsigned char* bytes, int n);                                             // 1 on wrap
int BcdDecrement(unsigned char* bytes, int n);                                             // 1 on wrap

// ---- Decimal text ---------------------------------------------------------

// Decimal digits of value in exactly width characters (leading zeros, higher
// digits lost), or as many as it needs for a width of 0 or less; terminated.
// Returns the length.
int IntToDecStr(char* out, unsigned long value, int width);
int IncDecimalStr(char* text, int n);  // 1 on wrap; a non-digit counts as 0
int DecDecimalStr(char* text, int n);  // 1 on wrap; a non-digit counts as 0
// out (n + 2 bytes) := carry digit then n digits of a + b.
int DecStrAdd(const char* a, const char* b, int n, char* out);
// out (n + 1 bytes) := a - b in n digits; 1 when a < b (the result then wraps).
int DecStrSub(const char* a, const char* b, int n, char* out);
// out (strlen(a) + strlen(b) + 1 bytes) := a * b without leading zeros, "0" when empty.
int DecStrMul(const char* a, const char* b, char* out);
// atol of the first min(n, 15) characters; also through out when out is given.
long StrNToLong(const char* text, int n, long* out);
// Number of leading decimal digits among the first n characters; their value
// (LONG_MAX when it does not fit).
int CountLeadingDigits(const char* text, int n);
long ParseLeadingInt(const char* text, int n);
// Parses no number, whatever the name says: sets *out (when given) to 0, skips
// the blanks and tabs at the start of the first n characters, and returns 0 when
// a digit follows them, else the number skipped (also when the n characters
// end).
int ParseDecimal(long* out, const char* text, int n);
// Yields no value, whatever the name says: the hex text of the first n bytes (at
// most 64) goes through ParseDecimal, so *out (when given) is always 0. Returns 0.
int HexBytesToInt(const unsigned char* bytes, long* out, int n);
// value in base 2-36, lower-case digits, '-' for negatives, in a per-thread
// buffer valid until this thread's next call; "" for a base outside 2-36.
const char* Int64ToBase(int64_t value, int base);

// ---- Big-endian codecs ----------------------------------------------------

// n bytes; bytes beyond the low 4 are 0.
void UIntToBytesBE(uint32_t value, int n, unsigned char* out);
// The value of n bytes (the low 32 bits); also through out when out is given.
uint32_t BytesBEToUInt(const unsigned char* bytes, int n, uint32_t* out);
uint16_t ReadU16BE(const unsigned char* p);
void WriteU16BE(unsigned char* p, uint16_t v);

// ---- Checksums ------------------------------------------------------------

void XorBytes(unsigned char* dst, const unsigned char* src, int n);
// initial XOR every byte.
unsigned char CalcLrc(const unsigned char* bytes, int n, unsigned char initial);
// CRC-16 from 0: each byte XOR-ed into the low end of the register, shifted out
// to the right, 0x8005 XOR-ed in for every 1 bit shifted out.
uint16_t CalcCrc16(const unsigned char* bytes, int n);

// ---- Debugging ------------------------------------------------------------

// Prints "Data:<hex>\n" on standard output. Never pass secrets.
void PrintHexToStdout(const unsigned char* bytes, int n);
