// Configuration access: opening the store at start-up with its import callback,
// one getter or flag reader per setting, and the terminal selection tests of the
// report screens. The other settings modules have their own headers:
// SaleConfig.h, ShiftConfig.h, ConfigBackup.h and MidTidFile.h.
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
int GetCfgTwoLines(void);               // TERMINAL.TWOLINES
int GetCfgSecondPrintBill(void);        // TERMINAL.SECONDPRINTBILL
int GetCfgSecondPrintFast(void);        // TERMINAL.SECONDPRINTFAST
int GetCfgFactoryMode(void);            // TERMINAL.FACTORYMODE
int GetShiftStatus(void);               // SHIFT.STATUS
int GetShiftNo(void);                   // SHIFT.NO
int GetCfgAutoRrn(void);                // TRANSACTION.AUTO_RRN
int GetCfgLimitShowTranWithPass(void);  // TERMINAL.LIMITSHOWTRANWITHPASS
int GetShiftAutoChange(void);           // SHIFT.AUTOCHANGE
int LoadShiftNo(void);                  // SHIFT.NO, also into g_TranObj.nShiftNo
int GetCfgBarcode(void);                // TERMINAL.BARCODE
int GetCfgQrCode(void);                 // TERMINAL.QRCODE
int GetCfgPinpadMode(void);             // TRANSACTION.PINPAD: 0 none, 1 card and PIN, 2 PIN
int GetCfgPinpadModeB(void);            // TRANSACTION.PINPAD
int GetCfgPcPosSwipe(void);             // TRANSACTION.PCPOSSWIPE
int GetCfgPcPos(void);                  // TRANSACTION.PCPOS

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
