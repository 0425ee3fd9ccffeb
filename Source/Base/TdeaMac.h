// Triple DES over the platform's TDEA call and a MAC built on it (the older
// modules' wrapper; the system's own DES is Des.h).
#pragma once

#include <stdint.h>

// mode 0/1: an 8-byte key, 2/3: 16 bytes, 4/5: 24 bytes; even modes decrypt,
// odd modes encrypt one 8-byte block. Other modes do nothing (out untouched).
void TdeaCrypt(int mode, const uint8_t* in, const uint8_t* key, uint8_t* out);
// An 8-byte block from zero: the data XOR-ed in 8 bytes at a time (a short last
// block over its bytes only); unless xorOnly, the block is encrypted (TdeaCrypt
// mode 1, 8-byte key) after every full block that is not the last; the final
// block encrypted into mac. With xorOnly 0 this is the DES CBC-MAC of the
// zero-padded data (ISO/IEC 9797-1 algorithm 1).
void CalcMacTdea(int xorOnly, const uint8_t* key, const uint8_t* data, int length, uint8_t* mac);
// 1 when any of the bytes has its top bit set.
int IsNonAscii(const uint8_t* bytes, int length);
