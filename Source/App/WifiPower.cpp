// Placeholder body until the Wi-Fi power switch lands.
#include "WifiPower.h"

int WifiPowerOn(void) { return 1; }
