// The lines that head and end every printout: the PSP and merchant header, the
// card reader code line and the call-centre line. Each is a function of its own
// because the releases print them differently; the steps both releases print
// alike are the shared functions below them.
#pragma once

// yekan 27: TERMINAL.PSP right, feed; then the merchant header lines
// RECEIPT.HEADER.LN1 and LN2 (stored as Iran System bytes or UTF-8, read by
// ReadCfgFarsiText). This release reads 40 bytes of each and puts them on one
// line (LN1 right, LN2 left) when their widths in yekan 28 add up to less than
// 371 pixels, else each centred on a line of its own. The earlier release reads
// 64 and 250 bytes and lays them out by the byte length of the texts printed:
// more than 45 bytes together, each centred on a line of its own; 35 to 45,
// "LN1 - LN2" centred in yekan 23; 34 or fewer, "LN1 - LN2" centred in yekan 27.
// The font stays yekan 27.
// Release twin: see Source/Legacy
void PrintReceiptHeader(void);

// In the current font: RECEIPT.HEADER.CODECARDKHAN left, "کد کارتخوان" right,
// feed. The earlier release has no card reader code and prints nothing.
// Release twin: see Source/Legacy
void PrintCardReaderCodeLine(void);

// In the current font, when TERMINAL.PRINTSERIAL is not 0: the call-centre
// number left, "مرکز تماس" right, feed; nothing otherwise. The number is
// RECEIPT.HEADER.CALLCENTER; the earlier release, which has no such key, prints
// CALL_CENTER_FIXED_NUMBER.
// Release twin: see Source/Legacy
void PrintCallCenterLine(void);

// The call-centre number of the earlier release, printed and shown in place of
// RECEIPT.HEADER.CALLCENTER.
#define CALL_CENTER_FIXED_NUMBER "000-00000000"

// Shared steps of the twins above.

// yekan 27; TERMINAL.PSP (100 bytes) right, feed.
void PrintHeaderPspLine(void);

// When TERMINAL.PRINTSERIAL is not 0: number left, "مرکز تماس" right, feed.
void PrintCallCenterNumber(const char* number);
