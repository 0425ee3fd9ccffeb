// A barcode scan of arbitrary keys (two bytes each, big-endian, so keys above
// 0xFF come too): no write past the scan or the identifiers, a complete scan
// has 4 to 127 characters, and its identifiers are at most 13 characters.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "BarcodeScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BarcodeScan* scan = (BarcodeScan*)malloc(sizeof *scan);
  memset(scan, 0, sizeof *scan);
  int r = 0;
  for (size_t i = 0; i + 1 < size && r == 0; i += 2) r = BarcodeTakeKey(scan, data[i] << 8 | data[i + 1]);
  if (scan->count < 0 || scan->count > BARCODE_MAX_CHARS) abort();
  if (r == 1) {
    if (scan->count < 4) abort();
    char* bill = (char*)malloc(BARCODE_ID_SIZE);
    char* payment = (char*)malloc(BARCODE_ID_SIZE);
    BarcodeIds(scan, bill, payment);
    if (strnlen(bill, BARCODE_ID_SIZE) > 13 || strnlen(payment, BARCODE_ID_SIZE) > 13) abort();
    free(payment);
    free(bill);
  }
  free(scan);
  return 0;
}
