// The earlier release keeps the merchant information screen up for 30 s without a key.
#include "InfoScreens.h"
#include "keypad.h"

#define LEGACY_MERCHANT_INFO_WAIT_MS 30000

void ShowMerchantInfo(void) {
  DrawMerchantInfo();
  kbGetKeyMs(LEGACY_MERCHANT_INFO_WAIT_MS);
}
