// Software DES (FIPS 46) over bit arrays, two-key triple DES and the ANSI
// X9.19 retail MAC (ISO/IEC 9797-1 MAC algorithm 3, padding method 1).
// Every call keeps its working state on its own stack and wipes it before it
// returns, so calls may run on several threads at once.
#pragma once

// Forms of DesCrypt's data and key: 'B'/'b' 64-byte bit arrays (one byte 0/1
// per bit, most significant first), 'H'/'h' 16-character upper-case hex texts
// (output terminated), anything else 8 raw bytes.
// mode 1 encrypts, -1 decrypts. Returns 0, or -1 for a bad mode or a hex text
// with a character outside 0-9, A-F (output untouched).
int DesCrypt(int mode, char form, const void* data, const void* key, void* output);

// Encrypt or decrypt a 16-character hex block in place under a 16-character
// hex key. 0, or -1 (text untouched).
int DesEncryptHex(char* text, const char* keyText);
int DesDecryptHex(char* text, const char* keyText);
int DesEncryptHex2(char* text, const char* keyText);
int DesDecryptHex2(char* text, const char* keyText);

// 8 raw bytes in place under the all-zero key; a hex block in place under the
// key text "0000000000000000".
int DesDecryptZeroKey(unsigned char* bytes);
int DesEncryptZeroKey(unsigned char* bytes);
int DesEncryptHexZeroKey(char* text);

// Two-key triple DES, K1 = key[0..7], K2 = key[8..15].
// data (8 bytes) in place: E K1, D K2, E K1 (the PIN block).
int TripleDesEncrypt8(unsigned char* data, const unsigned char* key);
// data (16 bytes) in place, each half: D K1, E K2, D K1.
int TripleDesDecrypt16(unsigned char* data, const unsigned char* key);

// The retail MAC of length bytes into out (8 bytes): 0, or -1 when length < 1.
int CalcRetailMac(unsigned char* out, const unsigned char* data, int length, const unsigned char* key);

// length / 2 bytes from hex text ("%02X" per pair). Returns the bytes made, or
// -1 at the first pair that is not hex (bytes before it written).
int HexToBinN(unsigned char* out, const char* text, int length);

// Conversions of the DES module.
void ByteToBitText(unsigned char b, char* out);                     // 8 characters '0'/'1', terminated
unsigned char BitTextToByte(const char* text);                      // 8 characters '0'/'1'
void BytesToBits(const unsigned char* bytes, unsigned char* bits);  // 8 bytes -> 64 bits
void BitsToBytes(const unsigned char* bits, unsigned char* bytes);  // 64 bits -> 8 bytes
void ByteToHex2(unsigned char b, char* out);                        // 2 characters, terminated
void Bytes8ToHex16(const unsigned char* bytes, char* out);          // 16 characters, terminated
int UpperHexDigitValue(char ch);                                    // '0'-'9', 'A'-'F', else -1
int Hex2ToByte(const char* text);                                   // 0-255, or -1
int Hex16ToBytes8(const char* text, unsigned char* bytes);          // 0, or -1 (bytes untouched)
int XorHex16(const char* a, const char* b, char* out);              // 0, or -1
// Each digit d of text becomes alphabet[d]; 0, or -1 (out untouched).
int MapHex16(const char* text, const char* alphabet, char* out);
