// Lookup in the tag-length-value list of field 48.
//
// The list comes from the host, so nothing in it is trusted: a length must be two
// hexadecimal digits, a value must fit the caller's buffer, and no read goes
// past the list.
#include "Tlv.h"

#include <stdlib.h>
#include <string.h>

#include "HexBcd.h"

static int IsHexDigit(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

int FindTlvField(const char* list, int length, int tag, char* out, int size) {
  int pos = 0;
  while (length - pos >= 4) {
    char tagText[3] = {list[pos], list[pos + 1], '\0'};
    int fieldTag = atoi(tagText);
    if (!IsHexDigit(list[pos + 2]) || !IsHexDigit(list[pos + 3])) return 0;
    int valueLen = HexPairValue(list + pos + 2);
    if (fieldTag == tag) {
      if (size <= 0 || valueLen > size - 1) return 0;
      int available = length - (pos + 4);
      int n = valueLen < available ? valueLen : available;
      memcpy(out, list + pos + 4, (size_t)n);
      out[n] = '\0';
      return n;
    }
    pos += 4 + valueLen;
  }
  return 0;
}

int FindTlvFieldCut(const char* list, int length, int tag, char* out, int size) {
  if (size < 1) return 0;
  char value[256];  // a tag value is at most 255 bytes (two hex length digits)
  int n = FindTlvField(list, length, tag, value, sizeof value);
  if (n < 0) n = 0;
  if (n > size - 1) n = size - 1;
  memcpy(out, value, (size_t)n);
  out[n] = '\0';
  explicit_bzero(value, sizeof value);  // values may be keys or voucher PINs
  return n;
}
