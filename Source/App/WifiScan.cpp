// The Wi-Fi network scan after a link failure: not built yet. WifiScanIfLan is in
// place for its caller and returns at once, scanning and drawing nothing.
#include "WifiScan.h"

void WifiScanIfLan(void) {}
