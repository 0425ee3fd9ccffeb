// Amount texts: thousands separators, leading zeros, padding, the 12-digit sum
// of field 4, decimal-point forms and Persian digits. Fixed work buffers are
// never overrun: over-long input is cut to the buffer.
#include "AmountFormat.h"

#include <stdio.h>
#include <string.h>

#include "HexBcd.h"

namespace {

const int kCommasInput = 24;       // characters FormatAmountCommas takes
const int kPadWithWork = 32;       // PadLeftWith's work buffer
const int kZeroPadWork = 256;      // ZeroPadLeftN's work buffer
const int kPersianDigitsMax = 32;  // digits ToPersianDigits converts

// FormatAmountCommas returns either this buffer or tCommasResult, depending on the length of the
// text.
thread_local char tCommasWork[kCommasInput + 1];
thread_local char tCommasResult[100];
thread_local char tPersian[2 * kPersianDigitsMax + 1];

void Reverse(char* text, size_t len) {
  // j is one past the right-hand character, so a length of 0 needs no special case and no index
  // goes below zero.
  for (size_t i = 0, j = len; i + 1 < j; ++i, --j) {
    char c = text[i];
    text[i] = text[j - 1];
    text[j - 1] = c;
  }
}

// Right-aligns text (length len) in width characters with fill; the buffer
// holds width + 1 bytes.
void AlignRight(char* text, size_t len, size_t width, char fill) {
  // The text must move before the fill overwrites its old place, and the two ranges may overlap.
  // len must not exceed width, or the unsigned difference wraps.
  memmove(text + (width - len), text, len);
  memset(text, fill, width - len);
  text[width] = '\0';
}

}  // namespace

char* FormatAmountCommas(const char* text) {
  memset(tCommasWork, 0, sizeof tCommasWork);
  if (text != NULL) {
    size_t len = strnlen(text, kCommasInput);
    memcpy(tCommasWork, text, len);
  }
  size_t len = strlen(tCommasWork);
  if (len < 4) return tCommasWork;
  // Reversing lets the groups be counted from the left: "1234567" becomes "7654321", then
  // "765,432,1", and reversed again "1,234,567".
  Reverse(tCommasWork, len);
  memset(tCommasResult, 0, sizeof tCommasResult);
  size_t o = 0;
  for (size_t i = 0; i < len; ++i) {
    if (i != 0 && i % 3 == 0) tCommasResult[o++] = ',';
    tCommasResult[o++] = tCommasWork[i];
  }
  Reverse(tCommasWork, len);
  Reverse(tCommasResult, o);
  return tCommasResult;
}

char* InsertSeparator(char* text, char sep, int group, size_t size) {
  if (text == NULL || group <= 0) return text;
  size_t len = strlen(text);
  int count = 0;
  for (size_t i = len; i > 0; --i) {
    ++count;
    size_t pos = i - 1;  // the character just passed
    // No separator goes before the first character, so "123456" becomes "123,456". At a blank,
    // count is not reset; it runs past group and never matches again, which ends the insertion for
    // the rest of the text.
    if (count == group && pos > 0 && text[pos - 1] != ' ') {
      // One more character plus the terminator must fit. Since the walk goes from the right, the
      // separators left out are the leftmost ones.
      if (len + 2 > size) break;
      // The length includes the terminator.
      memmove(text + pos + 1, text + pos, len - pos + 1);
      text[pos] = sep;
      ++len;
      count = 0;
    }
  }
  return text;
}

char* InsertSeparator(char* text, char sep, int group) { return InsertSeparator(text, sep, group, (size_t)-1); }

char* StripLeadingZeros(char* text) {
  if (text == NULL) return text;
  size_t skip = strspn(text, "0");
  size_t len = strlen(text);
  // An empty text also comes here, as both lengths are 0, so even its buffer needs two bytes.
  if (skip == len) {
    text[0] = '0';
    text[1] = '\0';
  } else if (skip > 0) {
    memmove(text, text + skip, len - skip + 1);
  }
  return text;
}

void PadZerosLeft(char* text, int width) {
  if (text == NULL || width <= 0) return;
  size_t len = strlen(text);
  if (len >= (size_t)width) return;
  AlignRight(text, len, (size_t)width, '0');
}

void AddAmountStr12(const char* a, const char* b, char* result) {
  char x[13] = "000000000000";
  char y[13] = "000000000000";
  const char* in[2] = {a ? a : "", b ? b : ""};
  char* pad[2] = {x, y};
  for (int k = 0; k < 2; ++k) {
    size_t len = strlen(in[k]);
    const char* src = len > 12 ? in[k] + (len - 12) : in[k];
    if (len > 12) len = 12;
    // Both inputs are copied before result is written, so result may be the same buffer as a or b.
    memcpy(pad[k] + (12 - len), src, len);
  }
  int carry = 0;
  for (int i = 11; i >= 0; --i) {
    // Anything but a digit, such as a blank, counts as 0.
    int dx = (x[i] >= '0' && x[i] <= '9') ? x[i] - '0' : 0;
    int dy = (y[i] >= '0' && y[i] <= '9') ? y[i] - '0' : 0;
    int d = dx + dy + carry;
    carry = d / 10;
    result[i] = (char)('0' + d % 10);
  }
  result[12] = '\0';
}

int InsertDecimalPoint(char* text) {
  size_t len = strlen(text);
  if (len >= 3) {
    // Moves the last two digits and the terminator one place right, which frees the point's
    // position: for "98765" the '6' goes from index 3 to 4.
    memmove(text + len - 1, text + len - 2, 3);
    text[len - 2] = '.';
    return (int)len + 1;
  }
  // Saved first, because the writes below overwrite both characters.
  char d0 = len > 0 ? text[0] : '0';
  char d1 = len > 1 ? text[1] : '0';
  // Two digits: "0.dd"; one digit: "0.0d"; none: "0.00".
  text[0] = '0';
  text[1] = '.';
  text[2] = len == 2 ? d0 : '0';
  text[3] = len == 2 ? d1 : (len == 1 ? d0 : '0');
  text[4] = '\0';
  return 4;
}

int FormatAmountDecimal(const unsigned char* amount, char* out) {
  char digits[13];
  BinToHexAsciiZ(digits, amount, 12);
  size_t skip = strspn(digits, "0");
  memcpy(out, digits + skip, 13 - skip);
  return InsertDecimalPoint(out);
}

int FormatCents(char* out, int value) {
  // Widened before the sign change, so the smallest int can be negated. The separate sign keeps
  // the '-' for small values: -5 gives "-0.05".
  long long v = value;
  const char* sign = v < 0 ? "-" : "";
  if (v < 0) v = -v;
  return sprintf(out, "%s%lld.%02lld", sign, v / 100, v % 100);
}

int StripZerosCopy(const char* text, char* out) {
  size_t skip = strspn(text, "0");
  size_t len = strlen(text);
  if (skip == len) {
    out[0] = '0';
    return 1;
  }
  memcpy(out, text + skip, len - skip);
  return (int)(len - skip);
}

void PadLeft(char* text, int width, char fill) {
  if (text == NULL || width <= 0) return;
  size_t len = strlen(text);
  if (len < (size_t)width) AlignRight(text, len, (size_t)width, fill);
}

void PadLeftWith(char fill, int width, const char* src, char* dst) {
  // Building the result here first allows src and dst to overlap. A text longer than width is not
  // cut to it, only to 31 characters.
  char work[kPadWithWork];
  memset(work, 0, sizeof work);
  size_t len = strnlen(src, kPadWithWork - 1);
  size_t w = width < 0 ? 0 : (size_t)width;
  if (w > kPadWithWork - 1) w = kPadWithWork - 1;
  if (len < w) {
    memset(work, fill, w - len);
    memcpy(work + (w - len), src, len);
  } else {
    memcpy(work, src, len);
  }
  memcpy(dst, work, strlen(work) + 1);
}

// The sign of n chooses the side and its size the exact length: "12" filled with '0' gives "12000"
// for 5 and "00012" for -5. A longer text loses its right end, so "1234567" becomes "12345" for
// either. The buffer needs room for that length plus the terminator.
int PadString(char* text, int n, char fill) {
  size_t want = n < 0 ? (size_t)(-(long)n) : (size_t)n;
  size_t len = strlen(text);
  if (len >= want) {
    text[want] = '\0';
  } else if (n > 0) {
    memset(text + len, fill, want - len);
    text[want] = '\0';
  } else {
    AlignRight(text, len, want, fill);
  }
  return (int)want;
}

void PadLeftInPlace(char* text, int width, char fill) { PadLeft(text, width, fill); }

void ZeroPadLeftN(char* text, int width) {
  if (text == NULL || width <= 0) return;
  size_t w = (size_t)width;
  // A larger width is cut to what the work buffer holds with its terminator.
  if (w > kZeroPadWork - 1) w = kZeroPadWork - 1;
  size_t len = strlen(text);
  if (len >= w) return;
  char work[kZeroPadWork];
  memset(work, '0', w - len);
  memcpy(work + (w - len), text, len);
  work[w] = '\0';
  memcpy(text, work, w + 1);
}

const char* ToPersianDigits(const char* text) {
  memset(tPersian, 0, sizeof tPersian);
  if (text == NULL) return tPersian;
  int n = 0;
  for (const char* p = text; *p != '\0' && n < kPersianDigitsMax; ++p) {
    // Skipped characters do not count towards the limit, so "1,250" yields four digits.
    if (*p < '0' || *p > '9') continue;
    // U+06F0..U+06F9 in UTF-8: 0xDB 0xB0..0xB9.
    tPersian[2 * n] = (char)0xDB;
    tPersian[2 * n + 1] = (char)(0xB0 + (*p - '0'));
    ++n;
  }
  return tPersian;
}
