// Editors with a key loop of their own: letters, digits and symbols by multi-tap,
// the time of day, Farsi letters by multi-tap, and a number on a text row.
//
// The multi-tap editors and the time editor stop after 10 s without a key
// (m_timeoutFarsiAll, restarted by every key). A key already waiting when they
// open, or a start text longer than their maximum, ends them at once with 0.
#pragma once

#include <stdint.h>

#define Bmp_Report_FromHour "../images/Report_FromHour.png"

// Letters, digits and symbols (capitals or small letters, switched by the
// input-mode key; symbols on key 0 in both) into buffer (the start text; maxLen + 1 bytes): the
// same key again within 1000 ms (m_timeoutFarsiInput) replaces the last character
// by the next of its key (wrapping), otherwise a new character is appended while
// fewer than maxLen are there. Back removes the last character. 1 Enter, 0 Esc or
// the time-out.
int32_t UiGetAlphaNum(const char* title, const char* line, char* buffer, int32_t maxLen);
// Farsi letters and digits the same way, as UTF-8 (two bytes a letter, one for
// the '1' of key 1); maxLen counts bytes and is never passed.
int32_t UiGetFarsiText(const char* title, const char* line, char* buffer, int32_t maxLen);
// Four digits hhmm typed into digits (5 bytes, kept between calls): 1 when Enter
// confirms a valid time (hour 00-23, minute 00-59; hour and minute get 2
// characters each, the caller terminates them); 0 on Esc, the time-out, an
// invalid or short time (message kind 31), or a key already waiting.
int32_t UiGetTime(char* digits, const char* title, char* hour, char* minute);
// Draws the time screen: hh:mm with '-' for each digit not typed yet.
void UiDrawTimeField(const char* digits, const char* title);
// Digits on text row 6 until Enter with at least one: their value; -1 on Esc.
int InputNumberLine(void);
