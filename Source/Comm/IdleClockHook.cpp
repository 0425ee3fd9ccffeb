// The idle screen's clock hook of the legacy communication library: nothing to do.
#include "IdleClockHook.h"

void IdleClockHook(void) {}
