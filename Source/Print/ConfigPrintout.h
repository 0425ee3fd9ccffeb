// The configuration printouts: the slip of a successful parameter download with
// the terminal and merchant numbers before and after it, and the device settings
// slip of the menus. Each is followed by the report footer printout.
#pragma once

// Prints "*پیکربندی موفق*" with the clock's time and date, the old terminal and
// merchant numbers given, the new ones of acquirer 1 and the card reader code;
// then the report footer printout. Called by the parameter download after it
// stored the new identifiers.
void PrintConfigSuccess(const char* oldTid, const char* oldMid);

// Prints "*تنظیمات دستگاه*" with the clock's time and date, the terminal and
// merchant numbers of acquirer 1, the device model and serial number and the
// terminal management host's address and port; then the report footer printout.
void PrintDeviceSettings(void);
