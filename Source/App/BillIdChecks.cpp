// Bill and payment identifier checks of the organisations that sell by bill: a
// check digit over the digits on one side of it, weighed 2 to 7 from the right.
#include <stdio.h>
#include <string.h>

#include "SaleIdChecks.h"
#include "SaleIdDigits.h"

#define BILL_ID_MAX 18   // a bill or payment identifier
#define JOINED_MAX 35    // a bill identifier followed by a payment identifier without its first character
#define DIGIT_NONE (-1)  // no digit is expected: the identifier is refused

// r of the text: digits weighed 2, 3, 4, 5, 6, 7, 2, ... from the rightmost.
static int BillRemainder(const char* digits, size_t len) {
  long sum = 0;
  for (size_t i = 0; i < len; ++i) sum += (long)(digits[len - 1 - i] - '0') * (2 + (int)(i % 6));
  return (int)(sum % 11);
}

// The digit 11 - r expects, except that r = `when` expects `digit`; DIGIT_NONE
// when 11 - r is 10 or 11 and not mapped.
static int ExpectedDigit(int r, int when, int digit) {
  if (r == when) return digit;
  int value = 11 - r;
  return value <= 9 ? value : DIGIT_NONE;
}

// 1 when the check character holds the expected digit of the checked text.
static int DigitChecks(char check, const char* checked, size_t len, int when, int digit) {
  int expected = ExpectedDigit(BillRemainder(checked, len), when, digit);
  return expected != DIGIT_NONE && check - '0' == expected ? 1 : 0;
}

// Length of an identifier of digits only, at least minLen and at most
// BILL_ID_MAX characters; 0 otherwise.
static size_t IdLength(const char* id, size_t minLen) {
  size_t len = strnlen(id, BILL_ID_MAX + 1);
  return len >= minLen && len <= BILL_ID_MAX && SaleIdAllDigits(id, len) ? len : 0;
}

int CheckBillIdAlg51(const char* text) {
  size_t len = IdLength(text, 1);
  if (len == 0) return 0;
  int r = BillRemainder(text, len - 1);
  int expected = ExpectedDigit(r, 10, 0);
  printf("tmp_id :%.*s , checkDig:%d , org:%s \n", (int)(len - 1), text, text[len - 1] - '0', text);
  printf("nMod :%d , checkDig:%d \n", r, expected);
  return expected != DIGIT_NONE && text[len - 1] - '0' == expected ? 1 : 0;
}

// The bill's 6th character checks all after it (r = firstWhen expecting
// firstDigit), then its 1st character checks all after it.
static int CheckBillTwice(const char* bill, int firstWhen, int firstDigit, int secondWhen, int secondDigit) {
  size_t len = IdLength(bill, 6);
  if (len == 0) return 0;
  if (!DigitChecks(bill[5], bill + 6, len - 6, firstWhen, firstDigit)) return 0;
  return DigitChecks(bill[0], bill + 1, len - 1, secondWhen, secondDigit);
}

int CheckBillIdAlg38(const char* bill) { return CheckBillTwice(bill, 10, 0, 10, 9); }
int CheckBillIdAlg54(const char* bill) { return CheckBillTwice(bill, 0, 9, 0, 9); }

// The payment's 2nd character checks it from its 3rd on; then its 1st checks the
// bill followed by the payment from its 2nd character on. `talk`: each step's
// values on standard output.
static int CheckPaymentTwice(const char* payment, const char* bill, int firstWhen, int firstDigit, int secondWhen,
                             int secondDigit, int talk) {
  char joined[JOINED_MAX + 1];
  size_t payLen = IdLength(payment, 2), billLen = IdLength(bill, 1);
  if (payLen == 0 || billLen == 0) return 0;
  int r = BillRemainder(payment + 2, payLen - 2);
  if (talk) {
    printf("pay id2: %s  , checkDig2:%d , checkDig1:%d\n", payment + 2, payment[1] - '0', payment[0] - '0');
    printf("nMod : %d , checkdigit 2 :%d \n", r, ExpectedDigit(r, firstWhen, firstDigit));
  }
  if (!DigitChecks(payment[1], payment + 2, payLen - 2, firstWhen, firstDigit)) return 0;
  memcpy(joined, bill, billLen);
  memcpy(joined + billLen, payment + 1, payLen - 1);
  joined[billLen + payLen - 1] = 0;
  r = BillRemainder(joined, billLen + payLen - 1);
  if (talk) {
    printf("pay id1: %s , billid:%s  , tmp_PayId:%s \n", joined, bill, payment + 1);
    printf("nMod : %d , checkdigit 1 :%d \n", r, ExpectedDigit(r, secondWhen, secondDigit));
  }
  return DigitChecks(payment[0], joined, billLen + payLen - 1, secondWhen, secondDigit);
}

int CheckPayIdAlg38(const char* payment, const char* bill) { return CheckPaymentTwice(payment, bill, 10, 0, 10, 9, 0); }
int CheckPayIdAlg54(const char* payment, const char* bill) { return CheckPaymentTwice(payment, bill, 0, 9, 0, 9, 1); }
