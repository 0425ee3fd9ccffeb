// Farsi texts of host response codes (receipt and response-screen wordings),
// bank names by the bank code of a Sheba number, transaction type names, and the
// texts of the terminal's own result codes.
#pragma once

#include <stdint.h>

// Size of a buffer that holds any result of ConvRespCode or RespCodeToText: the
// longest is 75 bytes for a two-character code (code 23), 76 for a three-digit
// text of a listed code, plus the terminator.
#define RESP_TEXT_SIZE 77

// Response code texts. Only the first 3 characters of code are read (field 39
// has 2; callers pass a 3-byte copy). A code is a number only when all of its
// characters are digits; '-' followed by digits is a negative code; any other
// text is neither success nor a listed code.

// Receipt wording: prints "ConvRespCode 2", then writes "عملیات موفق" for 0,
// "عملیات ناموفق" for an empty or negative code, "<text> <code>" for a listed
// code, and otherwise prints "szRespCode3:<code> " and writes "خطای <code>".
void ConvRespCode(const char* code, char* out);

// Response-screen wording: leaves out untouched for 0, writes the listed text,
// "عملیات ناموفق" for 90, 96, 99, empty and negative codes, and the code text
// itself for any other code.
void RespCodeToText(const char* code, char* out);

// Farsi bank name of a two-digit bank code (at most 26 bytes and terminator);
// the first 4 bytes of out are zeroed first, so an unknown code leaves "".
void GetBankName(int32_t code, char* out);

// Farsi name of a transaction type in a 65-byte per-thread buffer, "" for
// types without a name. The buffer is rewritten by the next call.
char* GetTranTypeName(int32_t type);

// Farsi text of a result code of the terminal's own (its low byte), at most
// 36 bytes and terminator.
void GetTransResultText(int32_t code, char* out);
