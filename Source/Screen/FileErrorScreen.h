// The file error message of the older text-display module.
#pragma once

// The English text of a file error (a Linux errno, by meaning): "FILE EXISTED",
// "FILE NO EXIST", "MEM OVERFLOW", "TOO MANY FILES", "INVALID HANDLE", "INVALID
// MODE", "NOT OPENED", "END OVERFLOW", "TOP OVERFLOW", "NO_PERMISSION", "OTHER".
const char* FileErrorText(int error);
// Clears lines 2 to 7, shows "خطای فایل" on line 2 and the text on line 6, beeps
// (BeepLong) and waits up to 3000 ms for a key.
void ShowFileError(int error);
