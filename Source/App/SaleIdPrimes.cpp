// Sale identifiers of 17 digits checked with prime weights over the identifier,
// the organisation's data and the amount, and the validity date they carry.
#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "Calendar.h"
#include "FieldExtract.h"
#include "SaleIdChecks.h"
#include "SaleIdDigits.h"
#include "TranObj.h"
#include "config.h"

#define ID_WIDTH 17
#define ID_WEIGHED 15   // characters 1-15; 16-17 are the check value
#define DATA_DIGITS 10  // organisation data of most members
#define DATA32_WIDTH 13
#define AMOUNT_WIDTH 12
#define AMOUNT32_WIDTH 15
#define DATA1_READ 512  // SALE_ALGORITHM.DATA1 as read here: room for every field it can hold

static const int kP15[ID_WEIGHED] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
static const int kP10[DATA_DIGITS] = {5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
static const int kP12[AMOUNT_WIDTH] = {17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};
static const int kP15b[AMOUNT32_WIDTH] = {7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};
static const int kData32[DATA32_WIDTH] = {7, 11, 13, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};

// Pads the identifier in place to 17 with '0' on the left; 0 (text untouched)
// when it is longer or holds a non-digit.
static int PadIdentifier(char* text) {
  size_t len = strnlen(text, ID_WIDTH + 1);
  if (len > ID_WIDTH || !SaleIdAllDigits(text, len)) return 0;
  PadZerosLeft(text, ID_WIDTH);
  return 1;
}

// The identifier's own part of the sum (characters 1-15, padded).
static long IdentifierSum(const char* id17) { return SaleIdWeighted(id17, kP15, ID_WEIGHED); }

// The sum modulo 99 against the identifier's characters 16-17.
static int SumChecks(const char* id17, long sum) { return sum % 99 == SaleIdTwoDigits(id17 + ID_WEIGHED) ? 1 : 0; }

// The first 10 characters of data, which must be 10 digits, weighed 5 to 37; -1
// when they are not.
static long TenDigitsSum(const char* data) {
  if (data == NULL || strnlen(data, DATA_DIGITS) < DATA_DIGITS || !SaleIdAllDigits(data, DATA_DIGITS)) return -1;
  return SaleIdWeighted(data, kP10, DATA_DIGITS);
}

// The text padded to width with '0' on the left, weighed by the row; -1 when it
// is longer than width or holds a non-digit.
static long PaddedSum(const char* text, const int* weights, size_t width) {
  char field[AMOUNT32_WIDTH + 1];
  if (!SaleIdZeroField(text, width, field)) return -1;
  return SaleIdWeighted(field, weights, width);
}

// Field 4 padded to width (an empty field reads as zeros), weighed by the row.
static long AmountSum(const int* weights, size_t width) {
  return PaddedSum(g_TranObj.IsoFields.szAmount, weights, width);
}

static void ReadData1(char* data, int size) {
  memset(data, 0, size);
  GetCfgData("SALE_ALGORITHM.DATA1", data, size);
}

int CheckSaleIdAlg1Data(char* text, const char* data10) {
  if (!PadIdentifier(text)) return 0;
  long data = TenDigitsSum(data10), amount = AmountSum(kP12, AMOUNT_WIDTH);
  if (data < 0 || amount < 0) return 0;
  return SumChecks(text, IdentifierSum(text) + data + amount);
}

int CheckSaleIdAlg1(char* text) {
  char data[DATA1_READ];
  ReadData1(data, sizeof data);
  return CheckSaleIdAlg1Data(text, data);
}

int CheckSaleIdAlg31(char* text) {
  char data[DATA1_READ];
  ReadData1(data, sizeof data);
  if (!PadIdentifier(text)) return 0;
  long part = TenDigitsSum(data);
  return part < 0 ? 0 : SumChecks(text, IdentifierSum(text) + part);
}

int CheckSaleIdAlg37(char* text) {
  char data[DATA1_READ];
  ReadData1(data, sizeof data);
  if (!PadIdentifier(text)) return 0;
  long part = PaddedSum(data, kP10, DATA_DIGITS);
  return part < 0 ? 0 : SumChecks(text, IdentifierSum(text) + part);
}

int CheckSaleIdAlg53(char* text, const char* account) {
  char data[DATA_DIGITS + 1];
  if (!PadIdentifier(text)) return 0;
  if (!SaleIdZeroField(account, DATA_DIGITS, data)) return 0;
  long first = IdentifierSum(text), second = SaleIdWeighted(data, kP10, DATA_DIGITS);
  printf("SaleId:%s  , nMod:%d , amt:%.2s , szData:%s , szTranAmt:%s \n", text, SaleIdTwoDigits(text + ID_WEIGHED),
         text + ID_WEIGHED, data, g_TranObj.IsoFields.szAmount);
  printf("SumWhole #1 :%ld  \n", first);
  printf("SumWhole #2 :%ld , SumWhole1:%ld \n", second, first + second);
  return SumChecks(text, first + second);
}

// nMerchantIndex names one of the 8 merchants.
static int MerchantIndex(void) {
  int n = g_TranObj.nMerchantIndex;
  return n >= 1 && n <= 8 ? n : 0;
}

int CheckSaleIdAlg39(char* text) {
  char data[DATA1_READ], field[DATA1_READ];
  if (!PadIdentifier(text)) return 0;
  int n = MerchantIndex();
  if (n == 0) return 0;
  ReadData1(data, sizeof data);
  memset(field, 0, sizeof field);
  if (GetDollarField(data, n - 1, field, sizeof field) == NULL) return 0;
  long part = TenDigitsSum(field), amount = AmountSum(kP12, AMOUNT_WIDTH);
  if (part < 0 || amount < 0) return 0;
  return SumChecks(text, IdentifierSum(text) + part + amount);
}

int CheckSaleIdAlg32(char* text) {
  char data[DATA1_READ];
  ReadData1(data, sizeof data);
  if (!PadIdentifier(text)) return 0;
  long part = PaddedSum(data, kData32, DATA32_WIDTH), amount = AmountSum(kP15b, AMOUNT32_WIDTH);
  if (part < 0 || amount < 0) return 0;
  return SumChecks(text, IdentifierSum(text) + part + amount);
}

int CheckSaleIdAlg42(char* text) {
  char data[DATA1_READ];
  if (!PadIdentifier(text)) return 0;
  int n = MerchantIndex();
  if (n == 0) return 0;
  memset(data, 0, sizeof data);
  GetCfgData(ConfigPath("MUlTIMERCHANT._%d.SALEDATA", n), data, sizeof data);
  long part = PaddedSum(data, kP10, DATA_DIGITS), amount = AmountSum(kP15b, AMOUNT32_WIDTH);
  if (part < 0 || amount < 0) return 0;
  return SumChecks(text, IdentifierSum(text) + part + amount);
}

// ---- Validity date --------------------------------------------------------------

#define YEAR_DIGIT_AT 10  // character 11
#define DAY_AT 11         // characters 12-14
#define YEAR_BASE 1390

int SaleIdYearDigit(const char* id17) {
  if (strnlen(id17, YEAR_DIGIT_AT + 1) <= YEAR_DIGIT_AT || !SaleIdAllDigits(id17 + YEAR_DIGIT_AT, 1)) return -1;
  return id17[YEAR_DIGIT_AT] - '0';
}

int SaleIdDayOfYear(const char* id17) {
  if (strnlen(id17, DAY_AT + 3) < DAY_AT + 3 || !SaleIdAllDigits(id17 + DAY_AT, 3)) return -1;
  return (id17[DAY_AT] - '0') * 100 + (id17[DAY_AT + 1] - '0') * 10 + (id17[DAY_AT + 2] - '0');
}

int TodayPersianDayOfYear(void) {
  JalaliDate today = PersianDateToday();
  return PersianDayOfYear(today.month, today.day);
}

int IsSaleIdStillValid(const char* id17) {
  char id[ID_WIDTH + 1];
  if (!SaleIdZeroField(id17, ID_WIDTH, id)) return 0;
  int digit = SaleIdYearDigit(id), day = SaleIdDayOfYear(id);
  JalaliDate today = PersianDateToday();
  int year = YEAR_BASE + digit;
  if (year != today.year) return year > today.year ? 1 : 0;
  return day >= PersianDayOfYear(today.month, today.day) ? 1 : 0;
}
