// The card transactions: purchase, balance inquiry, bill payment, top-up.
// Each runs on the user-interface thread with the card already in g_TranObj.
#pragma once

#include <stdint.h>

int DoPurchase(void);
int DoBalanceInquiry(void);
int DoBillPayment(void);
int DoVoucherPurchase(void);

// Steps the flows share.
//
// Opening of every flow: TERMINAL.FIRSTPRINT read, the printer opened and its
// paper checked. 1 when the customer receipt is printed at once (FIRSTPRINT
// begins with '1'), else 0.
int FlowOpening(void);
// PIN, the sending picture, the request and the online procedure: the
// procedure's result, or -1 when the PIN entry failed (nothing was sent).
int FlowOnlineStep(void);
// The approved purchase's customer copy, printed with the exchange's result:
// at once after the response screen when printFirst is 1, else after the
// approved-transaction picture is answered yes. Where a worker prints it, this
// returns once that worker's paper wait is over (the screen and keys were the
// printer message's until then); WaitForPrintOK joins it.
void PurchaseCustomerCopy(int printFirst, uint8_t result);
// The merchant's copy of an approval, when its switch is on: after 3 s with
// TERMINAL.SECONDPRINTFAST, else when the question is answered yes; printed
// once the customer copy is out (WaitForPrintOK), with result.
void FlowSecondCopy(int switchOn, int result);

// The balance that field 54 of g_TranObj's reply carries: its 12 digits after
// the 8 characters of account type, amount type, currency and sign, into out
// (13 bytes). 1 when bit 54 is set and those 12 characters are digits; else out
// is twelve '0's and 0.
int TakeBalanceAmount(char* out);
