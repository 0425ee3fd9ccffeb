// Message screens in the Latin font (Courier bold), for texts that are not Farsi:
// diagnostics and the older modules' English messages.
#pragma once

#include <stdint.h>

// The timed message screen of the kind (its picture, title and two lines) drawn
// with "../fonts/courbd.ttf" at 18 px; then the key wait of UiShowMessage: with
// waitMs 0 returns 0 at once, else waits for a key (500 ms when waitMs is below
// 1000) and returns what kbGetKeyMs returned.
int32_t UiShowMessageLatin(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t waitMs);
// The header and title (white on colour 0) and one line, in Courier bold 23 px;
// returns after the flip.
void UiShowLatinLines(const char* title, const char* line);
