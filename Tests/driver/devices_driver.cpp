// Kit screens of the external devices: the calculator menu with the settings
// it starts from ("-" leaves a setting absent), RESULT 0 and the settings it
// left: "TERMINAL.ExternalDeviceTYPE TRANSACTION.PCPOSSWIPE"; the PIN pad's echo
// once a key is pressed (the serial debug log is off: the pad is on its port
// 0), RESULT its result;
// a barcode scan, RESULT its result and "BILLID PAYMENTID".
//   calculator-menu [DEVICE_TYPE [PCPOS]]
//   pinpad-echo
//   barcode-scan
#include <string.h>

#include <string>

#include "BarcodeScanner.h"
#include "CashRegisterReceiver.h"
#include "DebugLog.h"
#include "ExternalPinpad.h"
#include "TranObj.h"
#include "config.h"
#include "keypad.h"
#include "kit_driver.h"

namespace {

void PutArg(const std::vector<std::string>& a, size_t i, const char* key) {
  if (i < a.size() && a[i] != "-") PutCfgData(key, a[i].data(), int(a[i].size()));
}

std::string Setting(const char* key) {
  char v[16];
  memset(v, 0, sizeof v);
  return GetCfgData(key, v, sizeof v) < 0 ? "-" : std::string(v);
}

KitScreenResult CalculatorMenu(const std::vector<std::string>& a) {
  ClearTranObjects();
  PutArg(a, 0, "TERMINAL.ExternalDeviceTYPE");
  PutArg(a, 1, "TRANSACTION.PCPOS");
  ExternalDeviceMenu();
  return {0, Setting("TERMINAL.ExternalDeviceTYPE") + " " + Setting("TRANSACTION.PCPOSSWIPE")};
}

// Starts on a key, so the test can bind port 0 to its pad first.
KitScreenResult PadEcho(const std::vector<std::string>&) {
  LogInit("QELPOS", -1);
  kbGetKeyMs(20000);
  return {PinpadEcho(), ""};
}

KitScreenResult ScanBarcode(const std::vector<std::string>&) {
  char billId[BARCODE_ID_SIZE] = "";
  char paymentId[BARCODE_ID_SIZE] = "";
  int r = ScanBillBarcode(billId, paymentId);
  return {r, std::string(billId) + " " + paymentId};
}

}  // namespace

KIT_SCREEN("calculator-menu", CalculatorMenu);
KIT_SCREEN("pinpad-echo", PadEcho);
KIT_SCREEN("barcode-scan", ScanBarcode);
