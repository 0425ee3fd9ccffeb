// The Wi-Fi network scan offered after a link failure.
#pragma once

// On a terminal with a LAN module: shows the waiting picture for up to 500 ms (a
// key ends it), scans for Wi-Fi networks (the list is not used) and pauses 1 s.
// Without a LAN module it returns at once, drawing nothing.
void WifiScanIfLan(void);
