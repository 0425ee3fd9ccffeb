// The keypad driver's key beep around the PIN entry.
#pragma once

// The key beep as TERMINAL.BEEPKEYBOARD says.
void ApplyKeyboardBeep(void);
// The key beep on, whatever the setting says.
void ForceKeyboardBeepOn(void);
