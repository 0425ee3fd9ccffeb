// The screens and tests the sale algorithms use around the amount: card-number
// prefix tests, the club card BINs, BIN lists of the organisation data
// (SALE_ALGORITHM.DATA1), the market lists (a shop by name or a price from a
// list), installment choices, the medicine installment plan, and amounts or
// discounts that depend on the card's BIN.
#pragma once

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
