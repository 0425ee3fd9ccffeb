// The response screen of an exchange: not drawn yet. DisplayResponse is in place
// for its callers and returns at once, drawing nothing (the screen shown before
// stays).
#include "ResponseScreen.h"

void DisplayResponse(void) {}
