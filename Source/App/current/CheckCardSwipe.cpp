// Release twin: see Source/Legacy
// Placeholder body until the card intake lands.
#include "CardIntake.h"

int CheckCardSwipe(void) { return 22; }
