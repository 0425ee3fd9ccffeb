// The idle screen.
#include "IdleScreen.h"

// Drawn by the idle screen module.
void IdleScreen(void) {}
