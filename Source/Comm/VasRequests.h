// The requests of the value-added-service host the club and QR flows make: the
// club's campaign list and the QR purchase. Each shows the connecting notice,
// starts the connection worker and runs the online procedure with the record
// as it stands; neither type has a message of its own, so the exchange delivers
// the queued reversal and advice and then builds nothing (field 0 and the
// bitmap are cleared first, so no earlier message goes out in their name).
#pragma once

// The campaign list: type 34, no campaign chosen, the value-added-service host.
// After a usable reply with result "00" the campaign table is filled from its
// field 48 and the result is the campaign line: 1 for a single campaign, the
// choice of the campaign list (0 when none) for more, 0 when none arrived.
// Otherwise "camp is NOT ok !!!!!!" on standard output, the error message with
// the result code (when there is one) and 0.
int RequestCampaignList(void);

// The QR purchase: type 12, the QR flag, the value-added-service host. After a
// usable reply with result "00": mode 0 shows the response, any other mode asks
// whether to print the receipt and prints it on yes; otherwise the error message
// with the result code. TERMINAL.NEEDUPDATE is "0" afterwards in every case.
// Returns the online procedure's result (0: a reply was taken).
int RequestQrPurchase(int mode);

// Test seam: the online procedure both requests run (OnlineCommProc).
typedef int (*VasOnlineFn)(int bAdviceInline, int bPreprint);
extern VasOnlineFn g_VasOnline;
