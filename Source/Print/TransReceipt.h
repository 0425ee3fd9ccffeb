// The receipt of a transaction, printed right after its online exchange, one
// copy a call: the header block (unless the pre-print worker printed it), the
// body the reply calls for, and the end of the copy.
#pragma once

#include <stdint.h>

#include "TranObj.h"

// Prints one copy of the receipt of g_TranObj for the online procedure's result
// (PrintTransReceiptOf).
void PrintTransReceipt(uint8_t result);

// Prints one copy of the receipt of tran: the customer copy, or the merchant
// copy after SetCustomerCopy. Waits for the pre-print worker first, so its
// header is never mixed into the copy. The body: with a reply (bRespRecv 1) of
// message type 0210, 0220, 0230, 0110 or 0310 and a code other than "91" the
// answered body (the ticket saved first); other replies the failed tail.
// Without a reply: the answered body (showing the failure) when nothing was
// sent (results 4, 9, 20) or no reversal is queued, else the failed tail.
void PrintTransReceiptOf(const TranObj* tran, uint8_t result);

// The same for a printer that does not share the print state with the caller:
// merchantCopy (1 the merchant copy, 0 the customer copy) in place of
// Customer_Copy. printerReady, when not NULL, is called once the paper waits are
// over, before anything of the copy is drawn.
void PrintTransReceiptCopy(const TranObj* tran, uint8_t result, int merchantCopy, void (*printerReady)(void));

// 1 when a copy of tran printed for result takes the answered body, 0 when it
// takes the failed tail.
int ReceiptTakesAnsweredBody(const TranObj* tran, uint8_t result);

// The last-ticket file: for an approved ("00", reply 0210) purchase, voucher,
// bill or top-up, appends the stored copy of tran to LASTTKT.DB, emptied first
// once it holds more than 20 records. Each copy printed with an answered body
// saves one record.
void SaveLastTicket(const TranObj* tran);
