// The support entry of the earlier release: a refused code, a cancel too, is told so.
#include <stddef.h>

#include "MenuTree.h"
#include "MessageScreens.h"
#include "ServiceCodes.h"

#define SUPPORT_REFUSED 255
#define WRONG_CODE_MS 3000

int SupportMenu(void) {
  if (CheckDailyServiceCode("پشتیبان") == 0) return ManagerMenu();
  UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_CODE_MS);
  return SUPPORT_REFUSED;
}
