// Amount texts from digit strings: integer part, optional groups and decimals.
#include "AmountDigits.h"

#include <string.h>

#define DIGITS_MAX 40
#define DECIMALS_MAX 9

int FormatAmountStr(const char* currency, const char* digits, int decimals, char* out, int flags) {
  if (decimals < 0) decimals = 0;
  if (decimals > DECIMALS_MAX) decimals = DECIMALS_MAX;
  char d[DIGITS_MAX + 1];
  size_t n = strnlen(digits != NULL ? digits : "", DIGITS_MAX);
  memcpy(d, digits != NULL ? digits : "", n);
  d[n] = 0;
  const char* p = d;
  while (*p == '0') p++;
  n = strlen(p);
  size_t o = 0;
  if (currency != NULL && currency[0] != 0) {
    size_t c = strnlen(currency, 3);
    memcpy(out, currency, c);
    o = c;
    out[o++] = ' ';
  }
  if (flags & AMOUNT_FLAG_NEGATIVE) out[o++] = '-';
  size_t intLen = n > (size_t)decimals ? n - (size_t)decimals : 0;
  if (intLen == 0) {
    out[o++] = '0';
  } else {
    for (size_t i = 0; i < intLen; i++) {
      if ((flags & AMOUNT_FLAG_GROUPS) && i > 0 && (intLen - i) % 3 == 0) out[o++] = ',';
      out[o++] = p[i];
    }
  }
  if (decimals > 0) {
    out[o++] = '.';
    size_t have = n - intLen;  // digits of the fraction present
    for (size_t i = have; i < (size_t)decimals; i++) out[o++] = '0';
    memcpy(out + o, p + intLen, have);
    o += have;
  }
  out[o] = 0;
  return (int)o;
}
