// Byte copy of the store file ("INTERNALCFG.XML" as "INTERNALCFG_B.XML") and its
// restore.
#pragma once

// Every byte of the store followed by 100 zero bytes, written to a temporary
// file (mode 0600), synced and renamed over the old copy. 0 done; -1 when the
// store cannot be read or the copy cannot be written (the old copy then stays).
int BackupInternalCfg(void);
// The copy the other way (the backup less its 100-byte pad), then sysReset: does
// not return unless the backup cannot be read (nothing changed, -1). A restore
// consumes its backup: INTERNALCFG_B.XML is removed before the reset, so a
// backup that brings back what made the restore necessary restores once only.
// The live TRANSACTION.STAN is first written to a file of its own (see
// ApplyKeptTraceNo): the backup's older trace number would repeat sent ones.
int RestoreInternalCfg(void);
// At start-up, right after the store is opened: the trace number a restore kept
// is stored as TRANSACTION.STAN and its file removed. 1 when one was stored,
// else 0 (no file, or not a trace number: the file is removed all the same).
int ApplyKeptTraceNo(void);
