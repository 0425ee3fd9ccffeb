// Terminal management over the host protocol (message "0800", processing code
// "990000"): key injection, parameter download, the Sheba account list and the
// choice of the active Sheba account. A successful operation confirms the
// identifiers the host sent back, marks terminal management as done
// (TERMINAL.NEEDTMS "1", once working keys are stored) and sets the clock.
#pragma once

// TRANS_KEY_INJECTION: the MAC, PIN and data working keys. 1 on success, 0 otherwise.
int KeyInjection(void);
// TRANS_GET_PARAM: terminal name, receipt header, PSP, call centre, card-reader code.
int GetParam(void);
// TRANS_GET_SHEBA: the Sheba account list.
int GetSheba(void);
// TRANS_SET_SHEBA: makes SHEBA._n.ID the active account. Does nothing when terminal
// management is off.
void SetSheba(int n);

// The confirm steps after an approved reply of the operation's own exchange:
// ACQS._1.HOST.TID/MID from fields 41/42 of the reply, TERMINAL.NEEDTMS "1"
// (only when the three working keys are stored), TERMINAL.FACTORYMODE "0", and
// the clock from the reply. The store writes are one atomic write.
void ConfirmTmsSuccess(void);
// The store writes of the confirm steps (identifiers, NEEDTMS, FACTORYMODE), for
// a caller that writes them in its own batch (config_batch.h) with the reply's data.
void StoreTmsConfirmation(void);
// 1 when the last exchange of g_TranObj is 0 with an approval ("00").
int IsTmsApproved(int result);
