// Byte copy of the store file ("INTERNALCFG.XML" as "INTERNALCFG_B.XML") and its
// restore.
#pragma once

// Every byte of the store followed by 100 zero bytes, written to a temporary
// file (mode 0600), synced and renamed over the old copy. 0 done; -1 when the
// store cannot be read or the copy cannot be written (the old copy then stays).
int BackupInternalCfg(void);
// The copy the other way (the backup less its 100-byte pad), then sysReset: does
// not return unless the backup cannot be read (nothing changed, -1).
int RestoreInternalCfg(void);
