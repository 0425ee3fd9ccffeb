// The manager menu of the earlier release: one trace advance after each download item.
// Its terminal management operations leave the trace number alone; the menu advances it
// once after each item, whatever the operation did.
#include "IdleLoop.h"
#include "MenuTree.h"
#include "StoreForward.h"

int ManagerMenu(void) { return ManagerMenuLoop(IncreaseTraceNo); }
