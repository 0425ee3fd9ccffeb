// Release twin: see Source/Legacy
// The support information screen of this release: the configured call centre,
// this release's build date and version.
#include <string.h>

#include "InfoScreens.h"
#include "config.h"
#include "keypad.h"

#define BUILD_DATE "1403/06/12"
#define VERSION_TEXT "VEK1.1.6"

void ShowSupportInfo(void) {
  char callCenter[31];
  memset(callCenter, 0, sizeof callCenter);
  GetCfgData("RECEIPT.HEADER.CALLCENTER", callCenter, 30);
  DrawSupportInfo(callCenter, BUILD_DATE "-" VERSION_TEXT);
  kbGetKeyMs(SUPPORT_INFO_WAIT_MS);
}
