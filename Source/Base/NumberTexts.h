// Small conversions between texts and numbers of the toolkit: the clock as a
// hexadecimal timestamp, a decimal text into a binary number of a given size, a
// list of "0x.." bytes, decimal text into zero-filled BCD, and the QR invoice
// number of the configuration.
#pragma once

#include <stdint.h>

// "20YYMMDDhhmmss" of the platform clock into out (15 bytes).
void GetTimeHexText(char* out);
// size 1: one byte of atoi(text); 2: a 16-bit atoi(text); 4: a 32-bit atol(text),
// in memory order. Other sizes write nothing.
void NumTextToBinary(void* out, const char* text, int size);
// Bytes from items "0xHH" separated by commas and blanks, at most max of them,
// into out; an item that is not four characters starting with "0x" is skipped; a
// character of HH that is not a hexadecimal digit (either case) counts as 0. An
// empty text clears max bytes of out. Returns the bytes written.
int ParseHexByteList(uint8_t* out, const char* text, int max);
// Clears size bytes of out, then packs the leading decimal text two digits a byte
// (AscToBcd), never more than size bytes.
void AscToBcdZ(uint8_t* out, const char* text, int size);
// QRTRANSACTION.INVOICENUMBER (at most 2 characters) into out (3 bytes); 1.
int GetQrInvoiceNumber(char* out);
