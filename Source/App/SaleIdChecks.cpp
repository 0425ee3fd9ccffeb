// Sale identifier checks of a check value at the end of the identifier: two
// check digits modulo 99, one modulo 11, the modulo-7 and prime-weight forms,
// the complement sum, the eight-digit form of szSaleId, the national code, and
// the provisioned list of identifiers.
#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "SaleIdChecks.h"
#include "SaleIdDigits.h"
#include "TranObj.h"
#include "file.h"

// ---- Two check digits, modulo 99 (33: modulo 9) -----------------------------------

// The body before the two check digits weighs, counted from its right end from
// k = 1, 9 - k up to k = 8 and k after that: the weights of a field of width W
// read from its left are W, W - 1, ..., 9, then 1 to 8. Zeros to the left of the
// body add nothing, so the body is weighed where it stands.
static int CheckTwoDigits(const char* text, size_t minLen, size_t width, int modulus) {
  size_t len = strnlen(text, width + 3);
  if (len < minLen || len > width + 2 || !SaleIdAllDigits(text, len)) return 0;
  size_t body = len - 2;
  long sum = 0;
  for (size_t k = 1; k <= body; ++k) {
    int weight = k <= 8 ? 9 - (int)k : (int)k;
    sum += (long)(text[body - k] - '0') * weight;
  }
  return sum % modulus == SaleIdTwoDigits(text + body) ? 1 : 0;
}

int CheckSaleIdAlg44(char* text) { return CheckTwoDigits(text, 3, 8, 99); }
int CheckSaleIdAlg10(char* text) { return CheckTwoDigits(text, 4, 8, 99); }
int CheckSaleIdAlg4(char* text) { return CheckTwoDigits(text, 3, 9, 99); }
int CheckSaleIdAlg33(char* text) { return CheckTwoDigits(text, 3, 10, 9); }
int CheckSaleIdAlg11(char* text) { return CheckTwoDigits(text, 4, 11, 99); }
int CheckSaleIdAlg7(char* text) { return CheckTwoDigits(text, 4, 13, 99); }
int CheckSaleIdAlg5(char* text) { return CheckTwoDigits(text, 3, 15, 99); }
int CheckSaleIdAlg12(char* text) { return CheckTwoDigits(text, 2, 15, 99); }
int CheckSaleIdAlg28(char* text) { return CheckTwoDigits(text, 3, 17, 99); }

// ---- One check digit, modulo 11 ---------------------------------------------------

#define ONE_DIGIT_MIN_LEN 3
#define ONE_DIGIT_WIDTH_MAX 8

// The body before the last character, right-aligned in width zeros, weighed from
// the field's left; r = 10 expects 0.
static int CheckOneDigit(const char* text, const int* weights, size_t width) {
  char field[ONE_DIGIT_WIDTH_MAX + 1];
  size_t len = strnlen(text, width + 2);
  if (len < ONE_DIGIT_MIN_LEN || len > width + 1 || !SaleIdAllDigits(text, len)) return 0;
  char body[ONE_DIGIT_WIDTH_MAX + 1];
  memcpy(body, text, len - 1);
  body[len - 1] = 0;
  if (!SaleIdZeroField(body, width, field)) return 0;
  int r = (int)(SaleIdWeighted(field, weights, width) % 11);
  return text[len - 1] - '0' == (r == 10 ? 0 : r) ? 1 : 0;
}

int CheckSaleIdAlg6(char* text) {
  static const int kWeights[8] = {23, 19, 17, 13, 11, 7, 5, 3};
  return CheckOneDigit(text, kWeights, 8);
}

int CheckSaleIdAlg17(char* text) {
  static const int kWeights[7] = {1, 2, 3, 4, 5, 6, 7};
  return CheckOneDigit(text, kWeights, 7);
}

// ---- Modulo 7 -----------------------------------------------------------------------

int CheckSaleIdAlg2(char* text) {
  if (strnlen(text, 12) != 11 || !SaleIdAllDigits(text, 11)) return 0;
  long a = 0, b = 0;
  for (int i = 0; i < 5; ++i) a = a * 10 + (text[i] - '0');
  for (int i = 5; i < 10; ++i) b = b * 10 + (text[i] - '0');
  return ((a % 7) * 100000 + b) % 7 == text[10] - '0' ? 1 : 0;
}

// ---- Prime weights, modulo 11 -------------------------------------------------------

#define ALG3_WORK 18
#define ALG3_BODY 16

int CheckSaleIdAlg3(char* text) {
  static const int kPrimes[ALG3_WORK] = {13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83};
  size_t len = strnlen(text, ALG3_WORK + 1);
  if (len < 16 || len > ALG3_WORK || !SaleIdAllDigits(text, len)) return 0;
  char body[ALG3_BODY + 1], work[ALG3_WORK + 1];
  memcpy(body, text, len - 2);
  body[len - 2] = 0;
  SaleIdZeroField(body, ALG3_BODY, work);
  memcpy(work + ALG3_BODY, "01", 3);
  int r = (int)(SaleIdWeighted(work, kPrimes, ALG3_WORK) % 11);
  int expected = r <= 1 ? 0 : 11 - r;
  if (text[len - 2] - '0' != expected) return 0;
  return text[len - 1] - '0' == (int)((len - 2) % 10) ? 1 : 0;
}

// ---- Complement sum -----------------------------------------------------------------

#define ALG35_WIDTH 15
#define ALG35_WEIGHED 13

int CheckSaleIdAlg35(char* text) {
  size_t len = strnlen(text, ALG35_WIDTH + 1);
  if (len > ALG35_WIDTH || !SaleIdAllDigits(text, len)) return 0;
  PadZerosLeft(text, ALG35_WIDTH);
  int s = 0;
  for (int i = 0; i < ALG35_WEIGHED; ++i) s += (9 - (text[i] - '0')) * (i + 1);
  // s without its leading digit: s modulo the power of ten just below it.
  int below = 1;
  while (below * 10 <= s) below *= 10;
  int rest = s < 10 ? 0 : s % below;
  return rest == SaleIdTwoDigits(text + ALG35_WEIGHED) ? 1 : 0;
}

// ---- Eight digits, modulo 99 by 100/99 ------------------------------------------------

int IsSaleIdCheckDigitOk(void) {
  const char* id = g_TranObj.szSaleId;
  if (strnlen(id, 9) != 8 || !SaleIdAllDigits(id, 8)) return 0;
  int s = 0;
  for (int i = 0; i < 6; ++i) s += (id[i] - '0') * (i + 3);
  return (s * 100 / 99) % 100 == SaleIdTwoDigits(id + 6) ? 1 : 0;
}

// ---- National code --------------------------------------------------------------------

int IsNationalCodeValid(const char* text) {
  if (strnlen(text, 10) < 10 || !SaleIdAllDigits(text, 10)) return 0;
  int s = 0;
  for (int i = 0; i < 9; ++i) s += (text[i] - '0') * (10 - i);
  int r = s % 11;
  int check = text[9] - '0';
  return (r < 2 ? check == r : check == 11 - r) ? 1 : 0;
}

// ---- The provisioned list ---------------------------------------------------------------

#define FIXED_LIST_FILE "../appcfg/SALEIDS.TXT"
#define FIXED_LIST_MAX 322
#define FIXED_ID_LEN 8
#define FIXED_LINE_MAX 32  // a longer line is no identifier; its rest is skipped

// 1 when the line (without its end) is an eight-digit identifier equal to id; a
// carriage return before the line's end is not part of it.
static int LineIs(const char* line, size_t len, const char* id, int* taken) {
  if (len > 0 && line[len - 1] == '\r') --len;
  if (len != FIXED_ID_LEN || !SaleIdAllDigits(line, len)) return 0;
  ++*taken;
  return memcmp(line, id, FIXED_ID_LEN) == 0 ? 1 : 0;
}

int IsSaleIdInFixedList(const char* text) {
  if (strnlen(text, FIXED_ID_LEN + 1) != FIXED_ID_LEN || !SaleIdAllDigits(text, FIXED_ID_LEN)) return 0;
  int handle = fileOpen(FIXED_LIST_FILE, 0);
  if (handle < 0) return 0;
  char chunk[512], line[FIXED_LINE_MAX];
  size_t lineLen = 0;
  int overlong = 0, taken = 0, found = 0, n;
  while (!found && taken < FIXED_LIST_MAX && (n = fileRead(handle, chunk, sizeof chunk)) > 0) {
    for (int i = 0; i < n && !found && taken < FIXED_LIST_MAX; ++i) {
      if (chunk[i] == '\n') {
        if (!overlong) found = LineIs(line, lineLen, text, &taken);
        lineLen = 0;
        overlong = 0;
      } else if (lineLen < sizeof line) {
        line[lineLen++] = chunk[i];
      } else {
        overlong = 1;
      }
    }
  }
  if (!found && taken < FIXED_LIST_MAX && !overlong && lineLen > 0) found = LineIs(line, lineLen, text, &taken);
  fileClose(handle);
  return found;
}

// ---- Text routine -------------------------------------------------------------------------

int TrimLeadingChar(char* text, char ch) {
  size_t n = 0;
  while (text[n] != 0 && text[n] == ch) ++n;
  if (n > 0) memmove(text, text + n, strlen(text + n) + 1);
  return (int)n;
}
