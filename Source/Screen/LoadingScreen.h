// The first picture after power-up; also creates the display singleton and sets
// its font, size and colours.
#pragma once

void LoadingScreen(void);
