// Working keys for the kit entries that ask for a PIN: injected from the host
// once, when the terminal has none.
#include "MasterKeys.h"
#include "PinBlock.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "kit_driver.h"

bool EnsureWorkingKeys() {
  LoadMasterKeys();
  if (IsPinKeyPresent() == 1) return true;
  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  return IsPinKeyPresent() == 1;
}
