// The fuzz targets' check of what the code hands on: strict UTF-8 (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <stddef.h>

inline int WellFormedUtf8(const unsigned char* s, size_t n) {
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    size_t len = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    if (len == 0 || i + len > n) return 0;
    for (size_t k = 1; k < len; k++)
      if ((s[i + k] & 0xC0) != 0x80) return 0;
    if (len == 3 && c == 0xE0 && s[i + 1] < 0xA0) return 0;
    if (len == 3 && c == 0xED && s[i + 1] > 0x9F) return 0;
    if (len == 4 && c == 0xF0 && s[i + 1] < 0x90) return 0;
    if (len == 4 && c == 0xF4 && s[i + 1] > 0x8F) return 0;
    i += len;
  }
  return 1;
}
