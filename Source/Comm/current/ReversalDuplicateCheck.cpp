// The duplicate check in front of a queued reversal: a reversal whose
// transaction the journal or the last-ticket file already holds as approved
// needs no sending (the reply of its advice was lost) and is dropped.
#include "StoreForward.h"

int IsReversalDuplicate(void) { return IsReversalInJournal(); }
