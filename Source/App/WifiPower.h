// Switching the Wi-Fi module on at start-up.
#pragma once

// 1 when the module was switched on, else 0.
int WifiPowerOn(void);
