// The printout of a successful parameter download.
#pragma once

// Prints the configuration success slip with the terminal and merchant numbers
// held before the download and the new ones of the store.
// Not printed yet: returns without printing.
void PrintConfigSuccess(const char* oldTid, const char* oldMid);
