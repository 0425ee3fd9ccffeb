// Configuration access: opening the store at start-up with its import callback,
// one getter or flag reader per setting, the sale and market modes, the shift
// counter, the byte copy of the store file and its restore, and the merchant and
// terminal identifier file of factory mode.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
// Import callback handed to the platform: stores the pair unchanged; always 1.
int PutAllTMSCfgToInternalCfg(void* context, const char* key, const char* value);
#ifdef __cplusplus
}
#endif

// Opens "INTERNALCFG.XML", imports "../appcfg/QELPOS.txt" through
// PutAllTMSCfgToInternalCfg, then deletes the import file whether or not it
// existed or was read, so a provisioning is imported once.
int OpenConfigStore(void);

// Number getters: atoi of the value read into a zeroed buffer (10 or 3 bytes, a
// longer value cut to fit); 0 when absent.
int GetCfgTwoLines(void);              // TERMINAL.TWOLINES
int GetCfgSecondPrintBill(void);       // TERMINAL.SECONDPRINTBILL
int GetCfgSecondPrintFast(void);       // TERMINAL.SECONDPRINTFAST
int GetCfgFactoryMode(void);           // TERMINAL.FACTORYMODE
int GetShiftStatus(void);              // SHIFT.STATUS
int GetShiftNo(void);                  // SHIFT.NO
int GetCfgAutoRrn(void);               // TRANSACTION.AUTO_RRN
int GetCfgLimitShowTranWithPass(void); // TERMINAL.LIMITSHOWTRANWITHPASS
int GetShiftAutoChange(void);          // SHIFT.AUTOCHANGE
int LoadShiftNo(void);                 // SHIFT.NO, also into g_TranObj.nShiftNo
int GetCfgBarcode(void);               // TERMINAL.BARCODE
int GetCfgQrCode(void);                // TERMINAL.QRCODE
int GetCfgPinpadMode(void);            // TRANSACTION.PINPAD: 0 none, 1 card and PIN, 2 PIN
int GetCfgPinpadModeB(void);           // TRANSACTION.PINPAD
int GetCfgPcPosSwipe(void);            // TRANSACTION.PCPOSSWIPE
int GetCfgPcPos(void);                 // TRANSACTION.PCPOS

// Flag readers: 1 when the value (3-byte buffer) reads as a non-zero number.
int IsSecondPrintOn(void);        // TERMINAL.SECONDPRINT
int IsPrintSerialOn(void);        // TERMINAL.PRINTSERIAL
int IsMultiMerchantOn(void);      // MUlTIMERCHANT.STATUS
int IsUp50Enabled(void);          // TRANSACTION.UP50
int IsScheduleReverse(void);      // TRANSACTION.SCHEDULE_REVERSE
int IsTashimOn(void);             // TASHIM.STATUS
int IsSpecialSalePrintOn(void);   // SPECIAL_SALE.PRINT
int IsChabaharSpecialBill(void);  // TERMINAL.CHABAHARSPECIALBILL
int IsTaxOrgEnabled(void);        // TRANSACTION.TAXORG

// 1 when the first 8 characters of ACQS._1.HOST.TID equal those of m_szTerminal.
int IsMainTerminalSelected(void);
// Copies into name (50 bytes) the name of the terminal m_szTerminal selects:
// TERMINAL.NAME for ACQS._1, MUlTIMERCHANT._n.NAME for n = 2..8; 1 on a match,
// else TERMINAL.NAME and 0.
int GetMerchantNameOfTerminal(char* name);

// Sale algorithm (SALE_ALGORITHM.NO) tests.
int IsSaleAlg43Active(void);  // SALE_TYPE.STATUS is 1 and the algorithm is 43
int IsSaleAlg56Or46(void);
int IsSaleAlg50(void);
int IsSaleAlg53(void);
// Market mode 0-6 from the algorithm and the MARKET.* settings.
int GetMarketMode(void);
// Sets the extra-data byte (offset 2806) of g_TranObj from the record and the algorithm.
void SetTranExtraDataFlag(void);
// g_TranObj.szResultCode := "-1" (two characters, no terminator).
void SetResultCodeMinusOne(void);
// SHIFT.NO + 1 stored back, SHIFT.DATETIME := Persian yyyymmdd + hhmmss of now;
// returns the new shift number.
int IncrementShift(void);

// Byte copy of "INTERNALCFG.XML" as "INTERNALCFG_B.XML": every byte of the store
// followed by 100 zero bytes, written to a temporary file (mode 0600), synced and
// renamed over the old copy. 0 done; -1 when the store cannot be read or the copy
// cannot be written (the old copy then stays).
int BackupInternalCfg(void);
// The copy the other way (the backup less its 100-byte pad), then sysReset: does
// not return unless the backup cannot be read (nothing changed, -1).
int RestoreInternalCfg(void);

// Factory mode's "ZORVAMIDTID": "MID|TID|COUNT" in its first 100 bytes.
// LoadMidTidFile stores ACQS._1.HOST.TID (8 bytes), ACQS._1.HOST.MID (15 bytes)
// and MUlTIMERCHANT.COUNT when all three fields are present and non-empty: 0;
// else stores nothing: -1.
int LoadMidTidFile(void);
// Writes "mid|tid|count" padded with zero bytes to exactly 100 bytes at the start
// of the file (created when missing, not truncated). 0 done, -1 failed.
int SaveMidTidFile(const char* mid, const char* tid, int count);
