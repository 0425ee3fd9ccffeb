// Release twin: see Source/Legacy
// The manager menu: the host settings page, the three terminal management
// operations (each advances the trace number itself), the second manager page
// and the way back to the main menu.
#include <stddef.h>

#include "IdleLoop.h"
#include "MenuTree.h"

int ManagerMenu(void) { return ManagerMenuLoop(NULL); }
