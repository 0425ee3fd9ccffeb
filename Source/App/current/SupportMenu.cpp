// Release twin: see Source/Legacy
// Placeholder body until the menu tree lands.
#include "MenuTree.h"

int SupportMenu(void) { return 255; }
