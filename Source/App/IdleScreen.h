// The idle screen of the terminal.
#pragma once

// Draws the idle screen (pictures, date and time, terminal name).
// Not drawn yet: returns without drawing.
void IdleScreen(void);
