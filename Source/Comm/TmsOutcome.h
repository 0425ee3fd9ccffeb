// What the two releases do differently after a terminal management exchange:
// whether the operation itself advances the trace number, and how a success of
// the parameter download and of the Sheba list is announced.
#pragma once

// Advances TRANSACTION.STAN after the exchange of KeyInjection, GetParam and
// GetSheba (the current release does; the earlier one leaves it to its menu).
void TmsAdvanceTraceAfterExchange(void);
// Beeps of a successful parameter download.
void TmsParamSuccessBeeps(void);
// Message of a successful Sheba list download (3000 ms).
void TmsShebaSuccessMessage(void);
