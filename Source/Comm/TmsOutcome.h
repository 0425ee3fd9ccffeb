// Steps of the terminal management operations after their exchange: the trace
// number advanced, and a successful parameter download or Sheba list download
// announced.
// Release twin: see Source/Legacy
#pragma once

// Advances TRANSACTION.STAN by one (IncreaseTraceNo). KeyInjection, GetParam and
// GetSheba call it as soon as an exchange took place, approved or not.
void TmsAdvanceTraceAfterExchange(void);
// Plays the success melody (BeepTranOK) after an approved parameter download.
void TmsParamSuccessBeeps(void);
// Shows the approved-transaction message (MSG_TRANS_OK, with its melody) for
// 3000 ms after an approved Sheba list download.
void TmsShebaSuccessMessage(void);
