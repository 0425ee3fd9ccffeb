// A second, table-driven DES: one 8-byte block at a time, the S-boxes and the
// permutation that follows them combined into eight 64-entry tables, the two
// 28-bit key halves rotated in place to give the round keys.
#pragma once

// output := DES of the 8 bytes at data under the 8-byte key; flag 1 encrypts,
// any other value decrypts. output may be data. Parity bits of the key are
// ignored. Keeps no state between calls and wipes its round keys.
void DesBlockCrypt(unsigned char* output, const unsigned char* data, const unsigned char* key, int flag);
