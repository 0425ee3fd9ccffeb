// The earlier release shows its own build date and version and the fixed call-centre number.
#include <stdio.h>

#include "InfoScreens.h"
#include "ReceiptHeader.h"
#include "keypad.h"

#define BUILD_DATE "1401/05/30"
#define VERSION_TEXT "VEK1.1.5"

void ShowSupportInfo(void) {
  char line[32];
  snprintf(line, sizeof line, BUILD_DATE "-%s", VERSION_TEXT);
  DrawSupportInfo(CALL_CENTER_FIXED_NUMBER, line);
  kbGetKeyMs(SUPPORT_INFO_WAIT_MS);
}
