// Screens of the older text display, drawn in text rows (LCD_MODE_ROW): a text in
// the terminal's language, the reply countdown, two two-choice questions, a key
// wait that drops an idle connection, and the debug messages.
#pragma once

#include <stdint.h>

// lcdDisplay(x, y, flags, ...) of farsiText in visual order when the language
// flag of stPosParam is POS_LANGUAGE_FARSI, else of latinText; then one flip. A
// NULL text draws nothing.
void DispBilingual(int x, int y, unsigned int flags, const char* farsiText, const char* latinText);
// "(ss)" at column 145 of row 8: the countdown shown while a reply is awaited.
void DispRecvTime(int seconds);
// Clears the display; the title on row 0 (inverse, centred), first (useFirst 1)
// or second on row 2, option1 and option2 on rows 4 and 6; waits up to seconds
// for Enter, '1', '2' or Esc and returns that key; no key in time is Esc (27).
int TwoChoiceText(const char* title, int useFirst, const char* first, const char* second, const char* option1,
                  const char* option2, int seconds);
// Clears rows 2 to 7; the title centred on row 2, "[1].option1" on row 4,
// "[2].option2" on row 6; waits without a time limit for Enter, Esc, '1' or '2'
// and returns that key.
int ChoiceDialog12(const char* title, const char* option1, const char* option2);
// Waits for a key in rounds of the input time-out of stPosParam; after the first
// round without one the host connection is closed (once). Returns the first key
// other than KEY_NONE and KEY_TIMEOUT.
int WaitKeyIdleClose(void);
// The text on a Latin message screen titled "DEBUG", waiting up to 99999 ms for a
// key. Diagnostics only: never card data, PINs or keys.
void ShowDebugText(const char* text);
// The same with count bytes as hexadecimal text (at most the first 512 bytes).
void ShowDebugHex(const uint8_t* bytes, int count);
