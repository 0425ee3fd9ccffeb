// The Wi-Fi network scan offered after a link failure.
#pragma once

// Scans for Wi-Fi networks when the terminal has a LAN module.
// Not built yet: returns without scanning.
void WifiScanIfLan(void);
