// Number texts: clock timestamp, binary numbers from decimal text, "0x.." byte
// lists, zero-filled BCD and the QR invoice number.
#include "NumberTexts.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HexBcd.h"
#include "config.h"
#include "sys.h"

#define QR_INVOICE_NUMBER_MAX 2

void GetTimeHexText(char* out) {
  uint8_t t[8] = {0};
  sysGetTime(t);
  snprintf(out, 15, "%02X%02X%02X%02X%02X%02X%02X", 0x20, t[0], t[1], t[2], t[3], t[4], t[5]);
}

void NumTextToBinary(void* out, const char* text, int size) {
  if (size == 1) {
    uint8_t v = (uint8_t)atoi(text);
    memcpy(out, &v, 1);
  } else if (size == 2) {
    int16_t v = (int16_t)atoi(text);
    memcpy(out, &v, 2);
  } else if (size == 4) {
    int32_t v = (int32_t)atol(text);
    memcpy(out, &v, 4);
  }
}

// A hexadecimal digit of either case; anything else counts as 0.
static int DigitOrZero(char c) {
  int v = HexNibble(c, HEX_EITHER_CASE);
  return v < 0 ? 0 : v;
}

int ParseHexByteList(uint8_t* out, const char* text, int max) {
  if (max < 1 || text == NULL) return 0;
  if (text[0] == '\0') {
    memset(out, 0, (size_t)max);
    return 0;
  }
  int n = 0;
  const char* p = text;
  while (*p != '\0' && n < max) {
    while (*p == ',' || *p == ' ') p++;
    const char* start = p;
    while (*p != '\0' && *p != ',' && *p != ' ') p++;
    if (p - start == 4 && start[0] == '0' && start[1] == 'x')
      out[n++] = (uint8_t)(DigitOrZero(start[2]) * 16 + DigitOrZero(start[3]));
  }
  return n;
}

void AscToBcdZ(uint8_t* out, const char* text, int size) {
  if (size < 1) return;
  memset(out, 0, (size_t)size);
  size_t len = strnlen(text, 2 * (size_t)size);
  AscToBcd(text, (int)len, out);
}

int GetQrInvoiceNumber(char* out) {
  char value[QR_INVOICE_NUMBER_MAX + 1] = {0};
  GetCfgData("QRTRANSACTION.INVOICENUMBER", value, sizeof value);
  memcpy(out, value, sizeof value);
  return 1;
}
