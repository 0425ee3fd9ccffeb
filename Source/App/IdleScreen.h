// The idle screen of the terminal.
#pragma once

// Draws the idle screen (pictures, date and time, terminal name).
void IdleScreen(void);
