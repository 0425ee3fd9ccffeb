// Both cash-register streams on arbitrary bytes, cut into pieces where the
// input says: no read or write out of bounds, and an amount, when one comes
// out, is 1 to 12 digits. The amount beep returns at once.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "CashRegisterReceiver.h"

extern "C" void __wrap_beep(unsigned int, unsigned int) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: the piece length (1-16; 0 the whole input at once).
  size_t piece = data[0] & 15;
  const uint8_t* stream = data + 1;
  size_t n = size - 1;
  void (*parsers[2])(const unsigned char*, int) = {ExtDevParserSimple, ExtDevParserTlv};
  for (auto parser : parsers) {
    parser(NULL, -1);
    TakeExternalAmount();
    for (size_t at = 0; at < n;) {
      size_t len = piece == 0 ? n : (n - at < piece ? n - at : piece);
      // Each piece in a buffer of its own size, as the receiver hands it over.
      unsigned char* buf = (unsigned char*)malloc(len);
      memcpy(buf, stream + at, len);
      parser(buf, (int)len);
      free(buf);
      at += len;
      int64_t amount = TakeExternalAmount();
      if (amount < 0 || amount > INT64_C(999999999999)) abort();
    }
  }
  return 0;
}
