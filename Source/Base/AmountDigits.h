// An amount text of the older text-display module from a string of digits.
#pragma once

#define AMOUNT_FLAG_NEGATIVE 0x40
#define AMOUNT_FLAG_GROUPS 0x80
// Room FormatAmountStr needs at most: currency and blank, sign, 40 digits with
// their separators, point, terminator.
#define AMOUNT_TEXT_SIZE 64

// Into out (AMOUNT_TEXT_SIZE bytes): the currency (at most 3 characters and a
// blank) when given, '-' with AMOUNT_FLAG_NEGATIVE, the integer part of the
// digits (at most 40 taken, leading '0's removed; "0" when none is left) with
// ',' between groups of three with AMOUNT_FLAG_GROUPS, and, for decimals above
// 0, '.' and the last decimals digits left-padded with '0'. Returns the length.
int FormatAmountStr(const char* currency, const char* digits, int decimals, char* out, int flags);
