// The Wi-Fi network scan after a link failure.
#include "WifiScan.h"

// Drawn by the network settings screen module.
void WifiScanIfLan(void) {}
