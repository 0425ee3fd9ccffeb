// Stored shop texts (RECEIPT.HEADER.LN1 / LN2) of arbitrary bytes read through
// ReadCfgFarsiText: the result is well-formed UTF-8 within its exact-size heap
// buffer, terminated, its length returned. The first input byte picks the read
// length (the receipt header's 40 bytes or the merchant screen's 500) and the
// output size; the rest is the stored value.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "FarsiShape.h"
#include "config.h"
#include "fuzz_home.h"
#include "utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int opened = 0;
  if (!opened) {
    fuzz::MakeHome("cfg_farsi_text");
    if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
    opened = 1;
  }
  if (size < 1) return 0;
  int bytes = (data[0] & 0x80) ? 500 : 40;
  int outSize = 1 + (data[0] & 0x7F) * 2;
  const char* key = (data[0] & 1) ? "RECEIPT.HEADER.LN2" : "RECEIPT.HEADER.LN1";
  if (PutCfgData(key, data + 1, (int)(size - 1)) != 0) abort();

  char* out = (char*)malloc((size_t)outSize);
  int n = ReadCfgFarsiText(key, bytes, out, outSize);
  size_t len = strnlen(out, (size_t)outSize);
  if (len >= (size_t)outSize || (int)len != n) abort();
  if (!WellFormedUtf8((const unsigned char*)out, len)) abort();
  free(out);
  return 0;
}
