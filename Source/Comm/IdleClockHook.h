// Hook of the legacy communication library that the idle screen calls while it
// redraws the clock; it has nothing to do.
#pragma once

void IdleClockHook(void);
