// Conversions between bytes, hexadecimal text, packed BCD and decimal text,
// small integer codecs and checksums. All work on caller buffers; hex text is
// produced in upper case, high nibble first.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Hex text of the first n nibbles of bytes (no terminator); returns n.
int BinToHexAscii(char* out, const unsigned char* bytes, int n);
// The same, terminated after n characters.
int BinToHexAsciiZ(char* out, const unsigned char* bytes, int n);
// Packs n characters into (n + 1) / 2 bytes: '0'-'9' 0-9, 'A'-'F'/'a'-'f' and
// ':'-'?' 10-15, anything else 15; an odd n leaves the last low nibble 0.
// Returns the number of bytes written.
int HexAsciiToBin(unsigned char* out, const char* text, int n);
// Reads 2n characters into n bytes, unchecked (up to '9': minus '0', else
// upper-cased minus 55).
void HexStrToBin(const char* text, unsigned char* out, int n);
// n bytes from 2n hex characters (n 0: the whole text). A bad first character
// of a pair ends the conversion with the bytes made so far; a bad second
// character gives 0. Returns n when every pair converts.
int HexStrToBytes(unsigned char* out, const char* text, int n);
// Like HexStrToBytes, but a bad second character counts as 16 and goes on.
int HexToBytes(unsigned char* out, const char* text, int n);
// "%02X" per byte, terminated after 2n characters.
void BytesToHexText(char* out, const unsigned char* bytes, int n);
// Two upper-case hex characters and a terminator.
void ByteToHexPair(unsigned char b, char* out);
// high * 16 + low; 'A'-'F'/'a'-'f' 10-15, anything else its value minus '0'.
int HexPairValue(const char* text);
int HexCharValue(char ch);
// Big-endian unsigned codecs of n bytes; bytes beyond the low 4 are 0.
void UIntToBytesBE(uint32_t value, int n, unsigned char* out);
uint32_t BytesBEToUInt(const unsigned char* bytes, int n, uint32_t* out);

int IntToDecStr(char* out, unsigned long value, int width);
char NibbleToHex(int value);
void BytesToHexStr(char* out, const unsigned char* bytes, int n);  // terminated
void BinToHexStr(char* out, const unsigned char* bytes, int n);    // terminated
void BinToHex(char* out, const unsigned char* bytes, int n);       // no terminator
void BinToHexZ(char* out, const unsigned char* bytes, int n);      // terminated
int BinToHexChars(char* out, const unsigned char* bytes, int n);   // no terminator, 1
// n hex characters into n / 2 bytes (up to 0x40: low nibble, else upper-cased minus 55).
void AscToBcd(const char* text, int n, unsigned char* out);
int HexCharToNibble(char ch);
unsigned char HexPairToByte(char hi, char lo);

unsigned char ByteToBcd(int v);
void IntToBcd(unsigned char* out, unsigned long value, int n);
void ULongToBcd(unsigned long value, int n, unsigned char* out);
long BcdToLong(const unsigned char* bytes, int n, long* out);
unsigned int BcdToUInt(const unsigned char* bytes, int n);
int BcdAdd(const unsigned char* a, const unsigned char* b, int n, unsigned char* out);     // carry
int BcdSubAbs(const unsigned char* a, const unsigned char* b, int n, unsigned char* out);  // 1 when a < b
int BcdAddN(unsigned char* a, const unsigned char* b, int n);                              // carry
int BcdIncrement(unsigned char* bytes, int n);  // 1 on wrap
int BcdDecrement(unsigned char* bytes, int n);  // 1 on wrap
int IncDecimalStr(char* text, int n);           // 1 on wrap
int DecDecimalStr(char* text, int n);           // 1 on wrap
// out (n + 2 bytes) := carry digit then n digits of a + b.
int DecStrAdd(const char* a, const char* b, int n, char* out);
// out (n + 1 bytes) := a - b in n digits; 1 when a < b (the result then wraps).
int DecStrSub(const char* a, const char* b, int n, char* out);
// out (strlen(a) + strlen(b) + 1 bytes) := a * b without leading zeros, "0" when empty.
int DecStrMul(const char* a, const char* b, char* out);
int HiNibble(unsigned char b);
int LoNibble(unsigned char b);
int BcdByteToInt(unsigned char b);
uint16_t ReadU16BE(const unsigned char* p);
void WriteU16BE(unsigned char* p, uint16_t v);

// value in base 2-36, lower-case digits, '-' for negatives, in a per-thread
// buffer valid until this thread's next call; "" for a base outside 2-36.
const char* Int64ToBase(int64_t value, int base);
long StrNToLong(const char* text, int n, long* out);
int ParseDecimal(long* out, const char* text, int n);
int HexBytesToInt(const unsigned char* bytes, long* out, int n);
int CountLeadingDigits(const char* text, int n);
long ParseLeadingInt(const char* text, int n);

void XorBytes(unsigned char* dst, const unsigned char* src, int n);
unsigned char CalcLrc(const unsigned char* bytes, int n, unsigned char initial);
uint16_t CalcCrc16(const unsigned char* bytes, int n);

// Prints "Data:<hex>\n" on standard output. Never pass secrets.
void PrintHexToStdout(const unsigned char* bytes, int n);
