// Configuration access: opening the store with its import callback, the getters
// and flag readers (one per key), and the terminal selection tests of the report
// screens.
#include "ConfigAccess.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "TranObj.h"
#include "config.h"

#define IMPORT_PATH_PATTERN "../appcfg/%s.txt"
#define IMPORT_FILE_NAME "QELPOS"

// C linkage lets the platform call this through a plain C function pointer. The length handed on
// is strlen, so the terminator is not counted in the stored value.
extern "C" int PutAllTMSCfgToInternalCfg(void* context, const char* key, const char* value) {
  (void)context;
  PutCfgData(key, value, (int)strlen(value));
  return 1;
}

// The order matters: InitializeConfig has to read the import file before remove deletes it. The
// result of remove is ignored, so a start without an import file also returns 0.
int OpenConfigStore(void) {
  char importPath[64];
  snprintf(importPath, sizeof importPath, IMPORT_PATH_PATTERN, IMPORT_FILE_NAME);
  InitializeConfig("INTERNALCFG.XML", importPath, PutAllTMSCfgToInternalCfg);
  remove(importPath);
  return 0;
}

// atoi of the key's value read into a zeroed buffer of `size` bytes (at most 10).
static int ReadCfgNumber(const char* key, int size) {
  // With size at most 10, at least 6 zero bytes stay behind the value, so atoi finds an end even
  // when the value fills its whole share.
  char buf[16];
  memset(buf, 0, sizeof buf);
  GetCfgData(key, buf, size);
  return atoi(buf);
}

// Folds the number to 0 or 1: "1" and "2" both give 1, while "00" and a text without leading
// digits give 0.
static int ReadCfgFlag(const char* key) { return ReadCfgNumber(key, 3) != 0 ? 1 : 0; }

int GetCfgTwoLines(void) { return ReadCfgNumber("TERMINAL.TWOLINES", 10); }
int GetCfgSecondPrintBill(void) { return ReadCfgNumber("TERMINAL.SECONDPRINTBILL", 10); }
int GetCfgSecondPrintFast(void) { return ReadCfgNumber("TERMINAL.SECONDPRINTFAST", 10); }
int GetCfgFactoryMode(void) { return ReadCfgNumber("TERMINAL.FACTORYMODE", 10); }
int GetShiftStatus(void) { return ReadCfgNumber("SHIFT.STATUS", 10); }
int GetShiftNo(void) { return ReadCfgNumber("SHIFT.NO", 10); }
int GetCfgAutoRrn(void) { return ReadCfgNumber("TRANSACTION.AUTO_RRN", 10); }
int GetCfgLimitShowTranWithPass(void) { return ReadCfgNumber("TERMINAL.LIMITSHOWTRANWITHPASS", 10); }
int GetShiftAutoChange(void) { return ReadCfgNumber("SHIFT.AUTOCHANGE", 10); }

// Unlike GetShiftNo, this also refreshes the shift number held in the current transaction record.
int LoadShiftNo(void) {
  g_TranObj.nShiftNo = ReadCfgNumber("SHIFT.NO", 10);
  return g_TranObj.nShiftNo;
}

int GetCfgBarcode(void) { return ReadCfgNumber("TERMINAL.BARCODE", 3); }
int GetCfgQrCode(void) { return ReadCfgNumber("TERMINAL.QRCODE", 3); }
int GetCfgPinpadMode(void) { return ReadCfgNumber("TRANSACTION.PINPAD", 3); }
int GetCfgPinpadModeB(void) { return ReadCfgNumber("TRANSACTION.PINPAD", 3); }
int GetCfgPcPosSwipe(void) { return ReadCfgNumber("TRANSACTION.PCPOSSWIPE", 3); }
int GetCfgPcPos(void) { return ReadCfgNumber("TRANSACTION.PCPOS", 3); }

int IsSecondPrintOn(void) { return ReadCfgFlag("TERMINAL.SECONDPRINT"); }
int IsPrintSerialOn(void) { return ReadCfgFlag("TERMINAL.PRINTSERIAL"); }
// The key is written with a lower-case l, the same spelling as the TID and NAME keys in
// GetMerchantNameOfTerminal.
int IsMultiMerchantOn(void) { return ReadCfgFlag("MUlTIMERCHANT.STATUS"); }
int IsUp50Enabled(void) { return ReadCfgFlag("TRANSACTION.UP50"); }
int IsScheduleReverse(void) { return ReadCfgFlag("TRANSACTION.SCHEDULE_REVERSE"); }
int IsTashimOn(void) { return ReadCfgFlag("TASHIM.STATUS"); }
int IsSpecialSalePrintOn(void) { return ReadCfgFlag("SPECIAL_SALE.PRINT"); }
int IsChabaharSpecialBill(void) { return ReadCfgFlag("TERMINAL.CHABAHARSPECIALBILL"); }
int IsTaxOrgEnabled(void) { return ReadCfgFlag("TRANSACTION.TAXORG"); }

// Whether the terminal identifier stored under `key` (read with size 10) matches
// the report selection in its first 8 characters.
static int TidMatchesSelection(const char* key) {
  char tid[16];
  memset(tid, 0, sizeof tid);
  GetCfgData(key, tid, 10);
  // strncmp stops at a terminator, so an identifier shorter than 8 characters matches only a
  // selection that ends at the same place.
  return strncmp(tid, m_szTerminal, 8) == 0 ? 1 : 0;
}

int IsMainTerminalSelected(void) { return TidMatchesSelection("ACQS._1.HOST.TID"); }

int GetMerchantNameOfTerminal(char* name) {
  // Clearing all 50 bytes first keeps text of an earlier call from showing through when a key
  // yields nothing.
  memset(name, 0, 50);
  if (TidMatchesSelection("ACQS._1.HOST.TID")) {
    GetCfgData("TERMINAL.NAME", name, 50);
    return 1;
  }
  // Terminal 1 was tested above under its ACQS key, so numbering starts at 2. The first match
  // wins: if terminals 3 and 5 held the same identifier, the name of 3 would be returned.
  for (int n = 2; n <= 8; n++) {
    if (TidMatchesSelection(ConfigPath("MUlTIMERCHANT._%d.TID", n))) {
      GetCfgData(ConfigPath("MUlTIMERCHANT._%d.NAME", n), name, 50);
      return 1;
    }
  }
  GetCfgData("TERMINAL.NAME", name, 50);
  return 0;
}
