// Platform start-up of the application: one running copy only, display fonts,
// key beep, backlight, signals and the suspend keep-alive.
#pragma once

// 1 when another copy of this program runs (then nothing else is done), else 0.
int InitApplication(int* argc, char*** argv);
// Process id of another running process of the same program file, or 0.
int FindRunningInstance(void);
int BacklightGetTime(int* seconds);
int BacklightSetTime(int seconds);
void DrawSmallPicture(int x, int y, const char* file);
