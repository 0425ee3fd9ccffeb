// Flows kept beside the live card transactions and reached from no menu: a
// request to an acquirer chosen from a list, a bill payment that takes its PIN
// (and, in mode 1, its card) from the external PIN pad, and the fuel sale with
// its purchase, balance and inquiry. Each runs on the user-interface thread.
#pragma once

#include <stdint.h>

// The end of every flow once it has run its course, and of its own refusals.
#define FUEL_FLOW_END 22

// The card of the pad's bill payment in mode 1 (the pad reads the customer's
// card itself; the request starts from this one): sealed secrets in the store,
// provisioned by the import file. Without them mode 1 ends before any exchange.
#define PINPAD_CARD_PAN_KEY "TRANSACTION.PINPADCARD.PAN"
#define PINPAD_CARD_TRACK2_KEY "TRANSACTION.PINPADCARD.TRACK2"

// The acquirer list (SelectAcquirer): 22 without a choice; else TransType 10 and
// AcqNo the choice, the online procedure's result into m_ucRetComm, 0.
int DoAcquirerOnline(void);
// The bill payment of a terminal with or without a PIN pad: 22 when the flow
// is over, or the non-zero result of the card wait or the PIN entry that ended
// it early.
int DoBillPaymentPinpad(void);
// The fuel sale: 22 when the flow is over, or the non-zero result of the card
// wait, the litres or reference entry, the merchant choice or the PIN entry.
int DoFuelPurchase(void);
// The name of a fuel code; "" for any code without one.
const char* GetFuelTypeName(int code);

// Steps the flows share.
//
// The inquiry of the bill payment and the fuel sale: field 0 and the bitmap
// are cleared (a record keeps the last request's) and the online procedure
// runs, so the queues are delivered; the inquiry has no request of its own,
// and nothing else is sent. The online procedure's result.
int FlowInquiry(void);
// What the flows call for their inquiry: FlowInquiry. Tests put a function of
// their own here that answers as the host would.
typedef int (*FlowInquiryFn)(void);
extern FlowInquiryFn g_FlowInquiry;
// The request of TransType as its builder forms it (SetCommReqField_5390),
// field 0 and the bitmap cleared first: the builder's result.
int FlowPrepareRequest(void);
// FlowPrepareRequest, then the online procedure; its result. The builders
// write the terminal and merchant of acquirer 1: with activeMerchant 1 the
// active merchant's (ApplyMultiMerchantIndex) are put back before the send.
int FlowRequest(int activeMerchant);
// The PIN of a flow: with a PIN pad (mode 1 or 2) the pad must be idle, else
// "صفحه کلید خارجی مشغول است" and 22; a card read by the terminal (nCardRead 1)
// has its PIN read by the pad, else the pad reads card and PIN. Esc on the pad
// (32) falls back to the terminal: the card wait where the pad was to read it,
// then GetPin. Any other pad result but 1 gives 22, the pad's busy window
// cleared. Without a pad GetPin. 0 when the PIN block is in the record.
int FlowPin(void);
// The amount of field 4 without leading zeros, grouped by ',', as
// "مبلغ %s ریال" into out.
void FlowAmountLine(char* out, int size);
