// Both response-code wordings on every code of up to 3 bytes, as callers pass it
// (a 3-byte copy, unterminated when full), into buffers of exactly the
// documented size: no overflow, and a code that is not a number never reads as
// success.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "RespText.h"

static const char kSuccess[] = "عملیات موفق";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // ConvRespCode prints on standard output.
  if (freopen("/dev/null", "w", stdout) == NULL) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 3) return 0;
  char* code = (char*)malloc(size == 3 ? 3 : size + 1);
  memcpy(code, data, size);
  if (size < 3) code[size] = '\0';
  size_t len = strnlen(code, 3);
  int isZero = len > 0;  // a text of '0' digits only
  for (size_t i = 0; i < len; i++) isZero &= (code[i] == '0');

  char* out = (char*)malloc(RESP_TEXT_SIZE);
  memset(out, 'Z', RESP_TEXT_SIZE);
  ConvRespCode(code, out);
  if (strnlen(out, RESP_TEXT_SIZE) == RESP_TEXT_SIZE) abort();
  if ((strcmp(out, kSuccess) == 0) != isZero) abort();

  memset(out, 'Z', RESP_TEXT_SIZE);
  RespCodeToText(code, out);
  // Every text written is terminated, so a buffer without a zero byte is untouched.
  int untouched = memchr(out, '\0', RESP_TEXT_SIZE) == NULL;
  if (untouched != isZero) abort();
  free(out);
  free(code);
  return 0;
}
