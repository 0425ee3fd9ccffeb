// The keypad driver's key beep around the PIN entry.
#pragma once

#include "keypad.h"

// The driver's record as read, with the key beep's tone and timing the screens
// write (2800 Hz, 20 ms, 60, 1); the beep flag as the driver has it.
void ReadKeyBeepRecord(KbdSetting* setting);

// The key beep as TERMINAL.BEEPKEYBOARD says.
void ApplyKeyboardBeep(void);
// The key beep on, whatever the setting says.
void ForceKeyboardBeepOn(void);
