// Release twin: see Source/Legacy
// The support entry: the daily service code opens the manager menu.
#include "MenuTree.h"
#include "MessageScreens.h"
#include "ServiceCodes.h"
#include "StdEntry.h"

#define SUPPORT_REFUSED 255
#define WRONG_CODE_MS 3000

// The manager menu's result once the code was accepted; 255 when the entry was
// cancelled (silently) or the code refused (message kind 25 for 3 s).
int SupportMenu(void) {
  int checked = CheckDailyServiceCode("پشتیبان");
  if (checked == 0) return ManagerMenu();
  if (checked != ENTRY_CANCEL) UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_CODE_MS);
  return SUPPORT_REFUSED;
}
