// The response screen of an exchange.
#include "ResponseScreen.h"

// Drawn by the transaction screen module.
void DisplayResponse(void) {}
