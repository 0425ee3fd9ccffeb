// The approved-transaction screen: date, time, card, issuer, trace and reference
// numbers and amount of the record in g_TranObj over the Display_Ok picture, with
// the success melody.
#pragma once

void ShowTransSuccess(void);
