// The idle screen: not drawn yet. IdleScreen is in place for the idle loop and
// returns at once, drawing nothing.
#include "IdleScreen.h"

void IdleScreen(void) {}
