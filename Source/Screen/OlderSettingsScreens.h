// Screens of the older text-display module: the modem settings, the hardware
// check at start and a label with its digits set apart.
#pragma once

#include <stddef.h>

// "تنظیم ارتباطات": the telephone number (kbGetString, up to 20 digits, the
// input time-out of stPosParam; a changed number is stored), the TPDU (exactly 10
// characters, starting from the stored one or "6000000000"), the fixed modem
// values, and the speed from a menu titled "BAUD RATE(<current>)". Everything is
// kept in stPosParam. 1 when the TPDU entry is cancelled, else 0.
int ModemSettingsMenu(void);
// "بررسی سخت افزار پوز": initialises the printer and shows its state (see the
// messages in the source); closes the printer.
void CheckHardwareAtStart(void);
// out (size bytes) := two blanks and the label; when a digit follows the first
// character, as many blanks as the words before the first digit count, plus two,
// stand between those words and the digits. Cut to size - 1.
void FormatLabelDigits(const char* label, char* out, size_t size);
