// The bodies of a transaction receipt: the answered body (time, date,
// references, voucher or top-up data, amount or balance, the result banner) and
// the tail of a transaction without a usable reply (refund notice, footers and
// the end of the copy), plus the pieces the receipt, the pre-printed header and
// the reprint share. Each works on the record it is handed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "TranObj.h"

// Texts of the receipts.
#define RECEIPT_CUSTOMER_COPY "رسید مشتری"
#define RECEIPT_MERCHANT_COPY "رسید پذیرنده"
#define RECEIPT_DUPLICATE "رسید مجدد"
#define RECEIPT_SEPARATOR "------------------------------"

// The answered body. live is 1 on the receipt (the clock's date; the charge PIN
// on the customer copy, Customer_Copy 0), 0 on a reprint (the record's own
// date: the year of szTranDate with field 13; never a charge PIN).
void PrintSuccessTrans(const TranObj* tran, int32_t type, int live);

// The body and end of a copy without a usable reply: for types 1, 8, 25 and 32
// the references, the clock's time and date and the refund notice; then the
// footer lines, the call-centre line, the logo, the flush (+60) and the printer
// closed. g_PrePrintFlag is 0 afterwards.
void PrintFailedTransTail(const TranObj* tran, int32_t type);

// Header block pieces. The title text "<type>-<copy>" of a receipt (empty for a
// type without one; balance always "موجودی-رسید مشتری"); preprint 1 names the
// direct top-up "شارژمستقیم" as the pre-printed header does.
void ReceiptTitle(int32_t type, int merchantCopy, int preprint, char* out, size_t outSize);
// The title of a reprint: "<type>-رسید مجدد" for purchase, bill, voucher, top-up
// and the club types (whose type text is empty: "-رسید مجدد"), the balance
// title for type 5, "" for any other type.
void ReprintTitle(int32_t type, char* out, size_t outSize);
// The title centred, inverse off, feed.
void PrintTitleLine(const char* title);
// The masked card number "%.6s******%.4s" left, label right, feed.
void PrintMaskedCardLine(const TranObj* tran, const char* label);
// The terminal number (ACQS._n.HOST.TID) and merchant number (ACQS._n.HOST.MID)
// lines of acquirer n.
void PrintTerminalLines(int32_t acquirer);

// The footer lines RECEIPT.FOOTER.LN1 to LN6 (each read into `bytes` bytes)
// longer than 3 bytes, centred in courbd 25, one a line.
void PrintFooterLines(int bytes);
// The end of every receipt and reprint: the call-centre line in courbd 20
// (with a short feed first when shortFeed is 1), a feed, the logo that heads
// the next receipt, the flush with the margin, g_PrePrintFlag 0, printer closed.
void PrintReceiptEnd(int shortFeed, int margin);
