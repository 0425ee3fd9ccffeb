// Kit screens of the external devices: the calculator menu with the settings
// it starts from ("-" leaves a setting absent); RESULT 0 and the settings it
// left: "TERMINAL.ExternalDeviceTYPE TRANSACTION.PCPOSSWIPE".
//   calculator-menu [DEVICE_TYPE [PCPOS]]
#include <string.h>

#include <string>

#include "CashRegisterReceiver.h"
#include "TranObj.h"
#include "config.h"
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

}  // namespace

KIT_SCREEN("calculator-menu", CalculatorMenu);
