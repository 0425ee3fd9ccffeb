// The one printer handle of the application.
#pragma once

// Handle of the open printer, -1 when none is open.
extern int ifd;

// Closes the printer when it is open; nothing otherwise.
void ClosePrinter(void);
