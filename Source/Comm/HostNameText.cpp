#include "HostNameText.h"

#include <string.h>

#include "HexCase.h"

int HexNameBytes(const char* hex, int n, char* out, int size) {
  int bytes = (n + 1) / 2;
  if (bytes > size - 1) bytes = size - 1;
  if (bytes <= 0 || !HexToBinCase((unsigned char*)out, hex, bytes, n, 0)) bytes = 0;
  for (int i = 0; i < bytes; ++i)
    if ((unsigned char)out[i] == 0xFF) out[i] = ' ';
  out[bytes] = '\0';
  return bytes;
}

int HostNameToUtf8(const char* hex, int n, char* out) {
  char bytes[130];
  HexNameBytes(hex, n, bytes, sizeof bytes);
  char logical[256];
  ReverseString(bytes, logical);
  memset(out, 0, IRAN_SYSTEM_OUTPUT_MAX + 1);
  IranSystemToUtf8(logical, out);
  return (int)strlen(out);
}
