// The screens and tests the sale algorithms use around the amount: card-number
// prefix tests, the club card BINs, BIN lists of the organisation data
// (SALE_ALGORITHM.DATA1), the market lists (a shop by name or a price from a
// list), installment choices, the medicine installment plan, and amounts or
// discounts that depend on the card's BIN.
#pragma once

#include <stdint.h>

// Card-number prefix tests on field 2 of g_TranObj: 1 when the card starts with
// the prefix, else 0.
int IsCardPrefix505801(void);    // "50580113", "50580114" or "50580115"
int IsSepahServiceCard(void);    // "58921064"
int IsCardPrefix58921040(void);  // "58921040"

// 0 when SALE_ALGORITHM.NO is not 49; else 1 when the card starts with one of
// KUZMIR._1 .. KUZMIR._<KUZMIR.COUNT>.CARDBIN (each compared over its own
// length, first hit wins; an empty entry never matches), 2 when none does.
int CheckKuzmirCardBin(void);

// A BIN list "M<count>*prefix1*...": one marker character and the number of
// entries (one digit), then the prefixes (at most 10 characters each). Returns
// the 1-based index of the first entry equal to the first n characters of the
// card number, -1 when none matches, when n is outside 1-10, or when the list
// is "^" (no list) or malformed. Empty entries never match.
int FindCardBinInList(const char* list, int n);

// SALE_ID._1.STATUS := "1"; with SALE_ALGORITHM.FULLLEN 0 (or missing) nothing
// more; otherwise item 0 of the organisation data (DATA1, followed by DATA2 when
// the full length is above 40) into SALE_ID._1.NAME and SALE_ID._1.STATUS := "0".
// Returns 1.
int LoadSaleIdFromAlgData(void);

// Unpacks the market prices of SALE_ALGORITHM.DATA1 ("count*price1*...") into
// MARKET.COUNT_AMOUNT and MARKET._1 .. _count.AMOUNT: 1 stored; 0 when the count
// is not 1 to 10 or a price is not 1 to 12 digits (the bad-data message for 9 s;
// only MARKET.COUNT_AMOUNT is written then).
int ManageMarketMenu(void);

// The amount buffers of the market screens hold at least 13 bytes.
// Kind 1 lists the prices (MARKET.COUNT_AMOUNT of them), kind 2 the shops
// (MARKET.COUNT_ID); at most 10 lines, then "سایر" with withOther. 0 chosen (kind
// 1: amount := the price; kind 2: szMarketName := the shop), 1 "سایر" (szMarketName
// "سایر", amount cleared), 22 left or another kind.
int SelectMarketItem(char* amount, int withOther, int kind);
// The market list "نام مارکت" (prices in mode 5, else names; at most 10, then
// "سایر" with withOther), opening at the line chosen last. 0 chosen (amount := the
// price, szMarketName := the line), 1 the amount is to be typed ("سایر", or mode
// 3), 22 left.
int SelectMarketName(char* amount, int mode, int withOther);
// The shop, then its price (confirmed) or a typed amount. 0 field 4 stored; 72 the
// amount has 12 significant digits (field 4 unchanged); 25 left, refused or not
// confirmed; 27 the typed amount begins with '0'.
int GetAmount_Market_Alg56(int withOther);
// As GetAmount_Market_Alg56 over SelectMarketName; in mode 1 the amount is
// multiplied by a typed count (1 to 3 digits). 0 at once when getAmount is 0.
int GetMarketAmount(int getAmount, int tip, int mode, int withOther);

// The installment count chosen from SALE_ALGORITHM.DATA1 ("c*count1*...*countc",
// then "سایر اقساط" for a typed count of at most 60 when c is 2 to 12) into
// szInstallment: 1 stored; 0 not (c of 0 or less, bad items, left or refused);
// c itself when it is above 12.
int SelectInstallmentCount(void);
// With the installment count 100, asks the installment identifier (1 to 18
// digits): szInstallment := "count|identifier". 1 done (or nothing to ask), 0 the
// entry was refused.
int GetInstallmentId(void);

#define INSTALLMENT_PLAN_MAX 12
typedef struct InstallmentEntry {
  char szAmount[13];  // the installment's amount as typed
  char szDate[11];    // its Persian date "YYYY/MM/DD"
} InstallmentEntry;
typedef struct InstallmentPlan {
  int32_t count;
  InstallmentEntry entries[INSTALLMENT_PLAN_MAX];
} InstallmentPlan;
// The medicine installment plan as typed last (kept when the plan is refused).
extern InstallmentPlan g_Talvek_Darou;

// The medicine installment plan: invoice number, count (at most 12), each
// installment's amount and date. szInstallment := "count|invoice|date,amount|...";
// 1 when the amounts add up to field 4 (bInstallmentPlan := 1), 0 refused (an
// error message), -1 a count above 12, or the result of a refused invoice or count
// entry.
int GetTalvekDarouPlan(void);

// SALE_ALGORITHM.DATA1 "n$p*a1*b1*...*ap*bp$binlist" (or "^" for no list): the
// list of the b amounts when there is no BIN list or the card is in it
// (FindCardBinInList over n digits), else of the a amounts; the one chosen goes
// into field 4. 1 stored, 0 left or bad data (p not 1 to 7, an amount absent or
// not 1 to 12 digits; field 4 unchanged).
int SelectAmountByCardBin(void);
// SALE_ALGORITHM.DATA1 "n$percent$binlist" (or "^"): szOrigAmount := field 4;
// with no BIN list or the card in it, field 4 loses percent % (A - (A / 100) x
// percent): 1. 0 not discounted: the card is not in the list, the percent is not
// 0 to 100 or the data is bad (field 4 unchanged).
int ApplyCardBinDiscount(void);
