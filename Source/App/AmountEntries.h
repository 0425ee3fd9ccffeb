// The amount entries of the purchase variants: the purchase amount with tip,
// share discount, campaign title and confirmation, its older form, and the
// nine-digit amount of the Iranian purchase.
#pragma once

#include <stdint.h>

// Bytes GetIranianPurchaseAmount writes (10 digits and a terminator).
#define IRANIAN_AMOUNT_SIZE 11

// With shares on (TASHIM.STATUS) first chooses the share (SelectTashimShare; 25
// when none) and sets bTashim. With ask 0 returns 0 there. Otherwise takes the
// amount (1 to 12 digits) under a title that follows the transaction (purchase by
// identifier, club campaign, QR purchase, purchase) and, with tip non-zero, a tip
// ("انعام", may be left empty) added to it. With shares on, szTypedAmount keeps
// the total, the share's OVERAL_DISCOUNT (hundredths of a percent) is taken off
// field 4 and szNetAmount gets field 4 less the MERCHANT_DISCOUNT share of the
// total. Then TRANSACTION.CONFIRMATIONMSG.SALE is asked unless absent or "NONE".
// 0 amount stored; 25 cancelled, timed out, or any answer but yes; 27 an amount
// or tip beginning with '0'; 72 a total of 12 significant digits; 22 a share
// whose discounts are outside 0 to 10000 or leave less than nothing. On every
// result but 0 and a refused confirmation field 4 is left as it was.
int GetPurchaseAmount(int ask, int tip);

// The older entry: no shares, no campaigns; titled "خرید با شناسه" for a
// purchase by identifier, "* نیکوکاری *" otherwise. 0 at once with ask 0; the
// other results as GetPurchaseAmount's.
int GetSaleAmountTip(int ask, int tip);

// "خرید ایرانی": 1 to 9 digits, written left-padded with '0' to 10 characters
// into dst (IRANIAN_AMOUNT_SIZE bytes) when accepted. The entry's result as one
// byte (0 accepted; a cancel, time-out or leading '0' otherwise, dst untouched).
uint8_t GetIranianPurchaseAmount(char* dst);
