// The older online procedures: a fuller online procedure with one retry of a
// lost reply, the terminal-management exchange that checks the length prefix
// against what arrived, and the bill-payment shortcut. Nothing in the program
// calls them yet; they keep the exchange, queue and reply rules of the online
// procedure (OnlineProc.h).
#pragma once

#include "TranObj.h"

// OnlineCommProc's result when the approval could not be queued as an advice
// (the terminal memory has a problem): the approval is not recorded, its
// reversal copy stays queued.
#define COMM_MEMORY_FAILED 24

// The older online procedure: 0, 4, 5, 6, 7, 9, 20 or 24. Without arguments (0, 0).
// Delivers the queued reversal and advice first, then exchanges the request
// once; a lost reply on a length-prefixed medium closes the link, starts the
// connection worker again and, for bill types (7, 13, 14) or a request with
// extra sale data, repeats the exchange once (second argument 0). Approvals of
// purchase, voucher, bill and top-up are made durable as the online procedure
// does (advice, journal, then their reversal copies) and their advice sent.
int OnlineCommProc(int bAdviceInline, int bPreprint);
int OnlineCommProc(void);

// The terminal-management exchange that connects first, queues nothing and
// advances nothing: 0, 4, 5, 6 or 7. On the length-prefixed media a reply is
// usable only when its prefix + 2 is the count received, except for the types
// 7, 11, 13 and 14.
int SendRecvPacketTMSZORVA(void);
// SendRecvPacketTMSZORVA, then ProcTranResponse on 0; on failure bIsRelease and
// message kind 3 for 1000 ms. The exchange's result.
int OnlineCommProcTMSZORVA(void);

// Builds the bill payment request (PrepPkt_BILLPAYT_PAYMENT) and exchanges it
// with SendRecvPacket(1, 1): 0, 4, 5, 6, 7 or 23. On failure bIsRelease and
// message kind 3 for 1000 ms. Its reply removes only the reversal copies of the
// bill request, never a reversal queued before it.
int BillPayCommProc(void);

// 1 for the types whose approval advances INTERNAL.REFINVOICE.
// Release twin: see Source/Legacy
int IsRefInvoiceType(int transType);
// INTERNAL.REFINVOICE := its value + 1.
void IncRefInvoice(void);
