// Byte scrambler: the key comes from provisioning (keys.h) on every call and is
// wiped afterwards.
#include "ByteScrambler.h"

#include <string.h>

#include "keys.h"

#define FIXED_FIRST 0xA5
#define FIXED_LAST 0x3C

static void XorKey(uint8_t* data, int length, const uint8_t* key) {
  for (int i = 0; i < length; i++) data[i] ^= key[i % 8];
}

int ScrambleBytes(uint8_t* data, int length) {
  uint8_t key[8];
  if (data == NULL || length < 0 || length > SCRAMBLE_MAX || sys_get_scrambler_key(key) != 0) return -1;
  if (length > 0) {
    XorKey(data, length, key);
    for (int i = 1; i < length; i++) data[i] ^= data[0];
    data[0] ^= FIXED_FIRST;
    for (int i = length - 2; i >= 0; i--) data[i] ^= data[length - 1];
    data[length - 1] ^= FIXED_LAST;
  }
  explicit_bzero(key, sizeof key);
  return 0;
}

int UnscrambleBytes(uint8_t* data, int length) {
  uint8_t key[8];
  if (data == NULL || length < 0 || length > SCRAMBLE_MAX || sys_get_scrambler_key(key) != 0) return -1;
  if (length > 0) {
    data[length - 1] ^= FIXED_LAST;
    for (int i = 0; i <= length - 2; i++) data[i] ^= data[length - 1];
    data[0] ^= FIXED_FIRST;
    for (int i = 1; i < length; i++) data[i] ^= data[0];
    XorKey(data, length, key);
  }
  explicit_bzero(key, sizeof key);
  return 0;
}
