// Release twin: see Source/Legacy
// The merchant information screen of this release: up for 20 s without a key.
#include "InfoScreens.h"
#include "keypad.h"

void ShowMerchantInfo(void) {
  DrawMerchantInfo();
  kbGetKeyMs(MERCHANT_INFO_WAIT_MS);
}
