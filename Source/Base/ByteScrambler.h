// The older modules' byte scrambler: an obfuscation of non-secret data (never a
// protection for PINs, keys or card data) under the provisioned scrambler key.
#pragma once

#include <stdint.h>

#define SCRAMBLE_MAX 255

// XOR with the 8-byte key taken cyclically, bytes 1 to length - 1 with byte 0,
// byte 0 with a fixed byte, bytes length - 2 down to 0 with the last byte, the
// last byte with a second fixed byte. 0; -1 (data untouched) for a length outside
// 0-255 or no provisioned key.
int ScrambleBytes(uint8_t* data, int length);
// The inverse: the same steps in the opposite order.
int UnscrambleBytes(uint8_t* data, int length);
