// Mod-11 check digits of utility-bill and payment identifiers, the amount a
// payment identifier carries, and a general weighted mod-11 check.
#pragma once

// 1 when the last digit of the bill identifier checks the digits before it
// (weights 2..7 from the right, repeating; remainder 0 or 1 expects 0), else 0.
// Identifiers of 4 characters or fewer, or holding a non-digit, give 0.
int CheckBillId(const char* id);

// 1 when the payment identifier's last digit checks the bill identifier and the
// payment identifier joined, both without leading zeros; else 0.
int CheckBillPaymentId(const char* billId, const char* payId);

// out := the amount in Rials a payment identifier of 6 to 13 characters carries
// (its characters without the last 5, then "000"; at most 11 characters and the
// terminator, so out holds 12 bytes). Returns 1; any other length gives 0 and
// an empty out.
int BillAmountFromPaymentId(const char* payId, char* out);

// Weighted mod-11 check of a text of 6 to 26 characters: type 1 checks the last
// character, type 2 the second-last (the last is ignored), against the digits
// before it. 1 when it holds, -1 otherwise (and for other lengths or types).
int CheckMod11Weighted(const char* text, int type);
