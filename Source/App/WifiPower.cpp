// Switching the Wi-Fi module on at start-up.
#include "WifiPower.h"

#include "wifi.h"

int WifiPowerOn(void) { return wifi_power_control_force(1) >= 0 ? 1 : 0; }
