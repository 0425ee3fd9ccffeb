// Factory mode's merchant and terminal identifier file, "ZORVAMIDTID":
// "MID|TID|COUNT" in its first 100 bytes.
#pragma once

// Stores ACQS._1.HOST.TID (8 bytes), ACQS._1.HOST.MID (15 bytes) and
// MUlTIMERCHANT.COUNT when all three fields are present and non-empty: 0; else
// stores nothing: -1.
int LoadMidTidFile(void);
// Writes "mid|tid|count" padded with zero bytes to exactly 100 bytes at the start
// of the file (created when missing, not truncated). 0 done, -1 failed.
int SaveMidTidFile(const char* mid, const char* tid, int count);
