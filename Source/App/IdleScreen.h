// The idle screen of the terminal.
#pragma once

// Draws the idle screen: the advertising picture (the next one once 2 s have
// passed since the last change), the Persian date and weekday, and on the first
// picture the call centre and the terminal name.
// Release twin: see Source/Legacy
void IdleScreen(void);
