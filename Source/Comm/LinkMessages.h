// The screens of the older communication library and its wireless and IP link
// driver: text lines on the display rows (LCD_ROW_HEIGHT pixels each), Farsi in
// visual order, a beep and a key wait; the communication error screen; the
// progress texts of the connect and PPP waits.
#pragma once

#include <stdint.h>

#include "TextRowScreens.h"  // DispRecvTime, the receive time left that wc_recv_data shows

// Draws text centred on display row line (Farsi put into visual order).
void LinkShowLine(int line, const char* text);
// Clears rows 2 to 7.
void LinkClearBody(void);
// The error beep of the link screens.
void LinkBeep(void);
// Waits up to ms for a key (kept off the screens' callers).
void LinkKeyWait(int ms);
// Rows 2-7 cleared, text on row 3 (and second on row 5 when not NULL), beep, flip,
// a 5-second key wait.
void LinkShowFailure(const char* text, const char* second);

// The communication error screen: -3 no reply in time, -2 cancelled by the user,
// -1 a link error with its errno, any other code as it is. Always 0.
int ShowCommError(int code, int err);
// Unless quiet: remembers the time, clears rows 2 to 7, line1 on row 4 and line2
// (when not empty) on row 7.
void ShowLinkStatus(int quiet, const char* line1, const char* line2);
// Tick of the last link status shown.
extern uint32_t g_nLinkStatusTick;
