// Mod-11 check digits of utility-bill and payment identifiers and the amount a
// payment identifier carries.
//
// The bill check: the digits before the check digit are weighted from the right
// with 2, 3, 4, 5, 6, 7, 2, 3, ... and summed; with r the sum mod 11 the check
// digit is 0 when r is 0 or 1, else 11 - r.
#include "CheckDigits.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Joined bill and payment identifiers (each at most 18 digits in the bill flow).
static const size_t kJoinedSize = 64;

// Sum mod 11 of the n characters of text weighted from the right with 2..7,
// each character read as atoi of itself (a non-digit counts 0).
static int WeightedMod11(const char* text, size_t n) {
  int sum = 0;
  int weight = 2;
  for (size_t i = n; i > 0; i--) {
    char one[2] = {text[i - 1], '\0'};
    sum = (sum + atoi(one) * weight) % 11;
    weight = (weight == 7) ? 2 : weight + 1;
  }
  return sum;
}

int CheckBillId(const char* id) {
  printf("peBillNoChecking:%s \n", id);
  size_t len = strlen(id);
  if (len <= 4) return 0;
  char last[2] = {id[len - 1], '\0'};
  int check = atoi(last);
  printf("szDigit:%.*s , i_lpszBillId:%s \n", (int)(len - 1), id, id);
  for (size_t i = 0; i < len; i++) {
    if (id[i] < '0' || id[i] > '9') return 0;
  }
  int r = WeightedMod11(id, len - 1);
  int expected = (r == 0 || r == 1) ? 0 : 11 - r;
  return expected == check ? 1 : 0;
}

int CheckBillPaymentId(const char* billId, const char* payId) {
  while (*billId == '0') billId++;
  while (*payId == '0') payId++;
  size_t billLen = strlen(billId);
  size_t payLen = strlen(payId);
  if (billLen + payLen >= kJoinedSize) return 0;
  char joined[kJoinedSize];
  memcpy(joined, billId, billLen);
  memcpy(joined + billLen, payId, payLen);
  joined[billLen + payLen] = '\0';
  return CheckBillId(joined);
}

int BillAmountFromPaymentId(const char* payId, char* out) {
  size_t len = strnlen(payId, 14);
  out[0] = '\0';
  if (len < 6 || len > 13) return 0;
  char work[13];
  memset(work, 0, sizeof work);
  memcpy(work, payId, len - 5);      // NOLINT(bugprone-not-null-terminated-result): work is zeroed
  memcpy(work + len - 5, "000", 3);  // NOLINT(bugprone-not-null-terminated-result)
  strcpy(out, work);
  return 1;
}

int CheckMod11Weighted(const char* text, int type) {
  size_t len = strlen(text);
  if (len < 6 || len > 26) return -1;
  size_t checkAt;
  if (type == 1) {
    checkAt = len - 1;
  } else if (type == 2) {
    checkAt = len - 2;
  } else {
    return -1;
  }
  int r = WeightedMod11(text, checkAt);
  // 11 - r is a single digit here: r of 0 or 1 (11 or 10) expects '0'.
  char expected = (r > 1) ? (char)('0' + 11 - r) : '0';
  return expected == text[checkAt] ? 1 : -1;
}
