// Bill and payment identifier checks on arbitrary texts, the amount into a
// buffer of exactly its longest size, and the weighted mod-11 check.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CheckDigits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The bill check prints its input on standard output.
  if (freopen("/dev/null", "w", stdout) == NULL) abort();
  return 0;
}

static char* CopyText(const uint8_t* data, size_t n) {
  char* text = (char*)malloc(n + 1);
  memcpy(text, data, n);
  text[n] = '\0';
  return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: the weighted-check type; the rest splits at the first '|' into
  // the bill identifier and the payment identifier.
  int type = data[0] % 4;
  data++;
  size--;
  const uint8_t* bar = (const uint8_t*)memchr(data, '|', size);
  size_t billLen = bar ? (size_t)(bar - data) : size;
  char* bill = CopyText(data, billLen);
  char* pay = bar ? CopyText(bar + 1, size - billLen - 1) : CopyText(data, 0);

  int valid = CheckBillId(bill);
  if (valid != 0 && valid != 1) abort();
  if (valid) {
    size_t n = strlen(bill);
    if (n <= 4) abort();
    for (size_t i = 0; i < n; i++) {
      if (bill[i] < '0' || bill[i] > '9') abort();
    }
  }
  int pair = CheckBillPaymentId(bill, pay);
  if (pair != 0 && pair != 1) abort();

  char* amount = (char*)malloc(12);
  int got = BillAmountFromPaymentId(pay, amount);
  size_t payLen = strlen(pay);
  if (got) {
    if (payLen < 6 || payLen > 13) abort();
    if (strlen(amount) != payLen - 2 || memcmp(amount, pay, payLen - 5) != 0 ||
        memcmp(amount + payLen - 5, "000", 3) != 0) {
      abort();
    }
  } else if (amount[0] != '\0' || (payLen >= 6 && payLen <= 13)) {
    abort();
  }

  int weighted = CheckMod11Weighted(bill, type);
  if (weighted != 1 && weighted != -1) abort();
  free(amount);
  free(pay);
  free(bill);
  return 0;
}
