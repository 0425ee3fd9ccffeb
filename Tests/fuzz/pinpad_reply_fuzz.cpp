// A PIN pad's reply of arbitrary text (at most 1024 bytes, as read): the PIN
// block and card-data readers write no more than their fields hold, and what
// they take is well formed: 8 bytes after 16 hex digits; a track of 2 to 37
// characters starting with the 13- to 19-digit PAN and its '='.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ExternalPinpad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > PINPAD_REPLY_MAX) size = PINPAD_REPLY_MAX;
  char* reply = (char*)malloc(size + 1);
  memcpy(reply, data, size);
  reply[size] = 0;
  unsigned char* block = (unsigned char*)malloc(10);
  memset(block, 0xA5, 10);
  if (PadReplyPinBlock(reply, block)) {
    if (block[8] != 0 || block[9] != 0) abort();
  } else {
    for (int i = 0; i < 10; ++i)
      if (block[i] != 0xA5) abort();
  }
  char* track2 = (char*)malloc(39);
  char* pan = (char*)malloc(21);
  memset(track2, 'T', 39);
  memset(pan, 'P', 21);
  if (PadReplyCardData(reply, track2, pan)) {
    size_t t = strnlen(track2, 39), p = strnlen(pan, 21);
    if (t < 2 || t > 37 || p < 13 || p > 19) abort();
    if (strspn(pan, "0123456789") != p) abort();
    if (t > p && track2[p] != '=') abort();
    if (strncmp(track2, pan, t < p ? t : p) != 0) abort();
  } else if (track2[0] != 'T' || pan[0] != 'P') {
    abort();
  }
  free(pan);
  free(track2);
  free(block);
  free(reply);
  return 0;
}
