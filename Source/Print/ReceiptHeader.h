// The lines that head and end every printout: the PSP and merchant header, the
// card reader code line and the call-centre line. Each is a function of its own
// because the releases print them differently.
#pragma once

// yekan 27: TERMINAL.PSP right, feed; then the merchant header lines
// RECEIPT.HEADER.LN1 and LN2 (stored as Iran System bytes or UTF-8, 40 bytes
// each): on one line (LN1 right, LN2 left) when their widths in yekan 28 add up
// to less than 371 pixels, else each centred on a line of its own. The font
// stays yekan 27.
// Release twin: see Source/Legacy
void PrintReceiptHeader(void);

// In the current font: RECEIPT.HEADER.CODECARDKHAN left, "کد کارتخوان" right, feed.
// Release twin: see Source/Legacy
void PrintCardReaderCodeLine(void);

// In the current font, when TERMINAL.PRINTSERIAL is not 0: the call-centre
// number (RECEIPT.HEADER.CALLCENTER) left, "مرکز تماس" right, feed; nothing
// otherwise.
// Release twin: see Source/Legacy
void PrintCallCenterLine(void);
