// The older text-display module's lines and keys: a terminal with 16 columns of
// 8-pixel characters drawn on text rows (LCD_MODE_ROW), its title bar, a fatal
// error screen, key waits and the line and amount editors and paged menu of
// TextMenus.h. Lines are text rows; x is in pixels of that 128-pixel display.
#pragma once

#include <stdint.h>

#define TEXT_COLUMNS 16

// Row byte: the line (row & 0xEF), inverse when bit 0x10 is set. Clears the line
// and the next, then draws the text (cut to 16 characters) centred at
// x = (16 - length) * 4; NULL draws nothing.
void DispCenterLine(int row, const char* text);
// DispCenterLine of first on row (above 3 counts as 4) and of second two lines lower.
void DispTwoLines(int row, const char* first, const char* second);
// At most 16 characters; mode 0x1X clears the screen and centres on line 3,
// 0x2X clears line X and centres there, 0x4X right-aligns on line X, any other
// mode draws from the left on line mode & 0x0F; the line and the next are
// cleared first.
void DispAlignedLine(const char* text, int mode);
// Clears the screen when clear is non-zero; the text (at most 16 characters)
// centred in the inverse title bar on line 0.
void DispTitle(int clear, const char* text);
// The place of a failure that cannot be recovered and the platform's last
// error, "PLS RECORD" / "THEN RESTART POS"; never returns: the terminal stays on
// this screen until it is restarted.
[[noreturn]] void DispFatalError(const char* file, int line);

// Flushes the keypad and waits up to seconds (0: without limit) for a key: its
// code, 0 when none came.
int WaitKeyTimeout(int seconds);
// WaitKeyTimeout until Enter (1), Esc or a time-out (0).
int WaitEnterKey(int seconds);
// 1 when a key is waiting.
int KeyPressed(void);
