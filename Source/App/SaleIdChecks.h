// The checks of identifiers typed for an organisation's sale: the sale
// identifier ("شناسه خرید") of each sale algorithm, the Iranian national code,
// the bill ("شناسه قبض") and payment ("شناسه پرداخت") identifiers of the
// organisations that sell by bill, membership in the provisioned list, and the
// validity date some sale identifiers carry.
//
// Every check returns 1 for a valid identifier and 0 otherwise. An identifier is
// a text of decimal digits; text that cannot be read as digits within the
// widths a check works in (a non-digit, an identifier longer than the check's
// field, configuration data shorter than the digits it must hold or longer than
// the field it is padded to) is invalid. An empty field 4 reads as zeros.
#pragma once

// ---- Two check digits, modulo 99 ----------------------------------------------
// The last two characters are the check value. The body before them, right-
// aligned in a field of W zeros, is weighed so that the k-th body digit counted
// from the right weighs 9 - k for k = 1 to 8 and k from 9 on; the sum modulo 99
// must equal the check value. Identifiers of fewer than the minimum characters,
// or with a body longer than W, are invalid.
int CheckSaleIdAlg44(char* text);  // at least 3 characters, W 8
int CheckSaleIdAlg10(char* text);  // at least 4, W 8
int CheckSaleIdAlg4(char* text);   // at least 3, W 9
int CheckSaleIdAlg33(char* text);  // at least 3, W 10, the sum modulo 9: only 00 to 08 can pass
int CheckSaleIdAlg11(char* text);  // at least 4, W 11
int CheckSaleIdAlg7(char* text);   // at least 4, W 13
int CheckSaleIdAlg5(char* text);   // at least 3, W 15
int CheckSaleIdAlg12(char* text);  // at least 2 (an empty body sums to 0), W 15
int CheckSaleIdAlg28(char* text);  // at least 3, W 17

// ---- One check digit, modulo 11 -----------------------------------------------
// The last character checks the body, right-aligned in W zeros; r = the weighted
// sum modulo 11, and r = 10 expects 0. At least 3 characters.
int CheckSaleIdAlg6(char* text);   // W 8, weights 23, 19, 17, 13, 11, 7, 5, 3
int CheckSaleIdAlg17(char* text);  // W 7, weights 1 to 7

// Exactly 11 characters; the last digit is the first ten, as one number, modulo 7.
int CheckSaleIdAlg2(char* text);

// 16 to 18 characters. The body (without the last two) right-aligned in 16 zeros
// and followed by "01" is weighed with the primes 13 to 83; with r the sum modulo
// 11 the second-to-last character is 0 for r 0 or 1, else 11 - r, and the last is
// (length - 2) modulo 10.
int CheckSaleIdAlg3(char* text);

// Pads the text in place to 15 characters with '0' on the left (at most 15).
// s = the sum over characters 1-13 of (9 - digit) times the position; s in
// decimal without its first digit (nothing left reads 0) must equal the last
// two characters.
int CheckSaleIdAlg35(char* text);

// szSaleId of g_TranObj: exactly 8 characters; s = the first six digits weighed
// 3 to 8; valid when (s * 100 / 99) modulo 100 equals the last two characters.
int IsSaleIdCheckDigitOk(void);

// The Iranian national code: at least 10 characters, only the first 10 used; the
// first nine weighed 10 down to 2, r = sum modulo 11; the tenth digit is r when
// r < 2, else 11 - r.
int IsNationalCodeValid(const char* text);

// 1 when the text is one of the eight-digit identifiers provisioned in the
// home's appcfg/"SALEIDS.TXT" (one a line; at most 322 are taken, lines that are
// not eight digits are skipped). No file, no identifier: every text is refused.
int IsSaleIdInFixedList(const char* text);

// ---- Bill-style check digits ----------------------------------------------------
// Weights 2, 3, 4, 5, 6, 7, 2, ... from the rightmost digit leftwards; r = the
// sum modulo 11 and the expected digit is 11 - r, mapped as each check says (a
// 10 or 11 left unmapped admits no digit). The first failing test refuses.
//
// The last character checks all before it; r = 10 expects 0 (r 0 and 1 refuse).
// Not the same as CheckBillId: "1000000031" passes only that one.
int CheckBillIdAlg51(const char* text);
// The 6th character checks all after it (r = 10 expects 0), then the 1st all
// after it (r = 10 expects 9). At least 6 characters, at most 18.
int CheckBillIdAlg38(const char* bill);
// As CheckBillIdAlg38 with r = 0 expecting 9 in both tests.
int CheckBillIdAlg54(const char* bill);
// The payment identifier's 2nd character checks it from its 3rd character on,
// then its 1st character checks the bill identifier followed by the payment
// identifier from its 2nd character on; mapped as CheckBillIdAlg38. Each
// identifier at most 18 characters; a payment identifier of at least 2.
int CheckPayIdAlg38(const char* payment, const char* bill);
// As CheckPayIdAlg38 with r = 0 expecting 9 in both tests.
int CheckPayIdAlg54(const char* payment, const char* bill);

// ---- Prime weights over identifier, organisation data and amount, modulo 99 -----
// The identifier (at most 17 characters) is padded in place to 17 with '0' on the
// left; its characters 16-17 are the check value, its characters 1-15 are weighed
// with the primes 3 to 53, and parts of organisation data and field 4 are added
// with their own rows of primes (character i with the i-th prime of the row).
//
// Organisation data data10: its first 10 characters, which must be 10 digits,
// weighed 5 to 37; field 4 (12 digits) weighed 17 to 61.
int CheckSaleIdAlg1Data(char* text, const char* data10);
// CheckSaleIdAlg1Data with SALE_ALGORITHM.DATA1 as the organisation data.
int CheckSaleIdAlg1(char* text);
// The first 10 characters of SALE_ALGORITHM.DATA1 (10 digits) weighed 5 to 37; no amount.
int CheckSaleIdAlg31(char* text);
// SALE_ALGORITHM.DATA1 padded to 10 weighed 5 to 37; no amount.
int CheckSaleIdAlg37(char* text);
// The account padded to 10 weighed 5 to 37; no amount. Writes its sums on
// standard output.
int CheckSaleIdAlg53(char* text, const char* account);
// The first 10 characters of field nMerchantIndex - 1 of SALE_ALGORITHM.DATA1
// ('$'-separated; nMerchantIndex 1 to 8) weighed 5 to 37; field 4 weighed 17 to 61.
int CheckSaleIdAlg39(char* text);
// SALE_ALGORITHM.DATA1 padded to 13 weighed 7, 11, 13, 5, 7, 11, 13, 17, 19, 23,
// 29, 31, 37; field 4 padded to 15 weighed 7, 11, 13, ..., 61.
int CheckSaleIdAlg32(char* text);
// MUlTIMERCHANT._n.SALEDATA (n = nMerchantIndex, 1 to 8) padded to 10 weighed 5
// to 37; field 4 padded to 15 weighed 7, 11, 13, ..., 61.
int CheckSaleIdAlg42(char* text);

// ---- Validity date of a 17-character sale identifier -----------------------------
// Character 11: the year of validity minus 1390; -1 unless it is a digit of a
// text of at least 11 characters.
int SaleIdYearDigit(const char* id17);
// Characters 12-14: the last valid day of that Persian year; -1 unless they are
// three digits.
int SaleIdDayOfYear(const char* id17);
// Today's Persian day of the year (1 to 366) from the platform clock.
int TodayPersianDayOfYear(void);
// 1 when the identifier (at most 17 characters, read padded to 17 with '0' on
// the left) is still valid today: 1390 + its year digit is after today's Persian
// year, or that year with its day of the year not before today's. From Persian
// year 1400 on no identifier is.
int IsSaleIdStillValid(const char* id17);

// Removes the leading run of ch from the text in place; the number removed.
int TrimLeadingChar(char* text, char ch);
