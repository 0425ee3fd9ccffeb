// The Wi-Fi network scan after a link failure on a terminal with a wired port.
#include "WifiScan.h"

#include <string.h>

#include "MessageScreens.h"
#include "sys.h"
#include "wifi.h"

void WifiScanIfLan(void) {
  char description[44];
  int present = 0;
  memset(description, 0, sizeof description);
  sys_get_hardware_config("lan", description, &present);
  if (!present) return;
  UiShowMessage(MSG_WAITING, NULL, NULL, NULL, 500);
  WifiScanEntry list[10];
  int count = 10;
  memset(list, 0, sizeof list);
  wifi_scan_ssid(list, &count);
  sysDelayMs(1000);
}
