// Digit texts as the sale identifier checks read them: a run of decimal digits,
// a field of them right-aligned in zeros, and weighted sums.
#pragma once

#include <string.h>

// 1 when the first len characters of text are all decimal digits.
static inline int SaleIdAllDigits(const char* text, size_t len) {
  for (size_t i = 0; i < len; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

// field (width + 1 bytes) := text right-aligned in width '0' characters; 0 when
// the text is longer than width or holds a non-digit.
static inline int SaleIdZeroField(const char* text, size_t width, char* field) {
  size_t len = strnlen(text, width + 1);
  if (len > width || !SaleIdAllDigits(text, len)) return 0;
  memset(field, '0', width - len);
  memcpy(field + width - len, text, len);
  field[width] = 0;
  return 1;
}

// The sum of digit i of the text times weights[i], for i below n (the text holds
// at least n digits).
static inline long SaleIdWeighted(const char* digits, const int* weights, size_t n) {
  long sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (long)(digits[i] - '0') * weights[i];
  return sum;
}

// The number the two characters at text form (both digits).
static inline int SaleIdTwoDigits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }
