// The idle dispatch of the earlier release: the daily service code on keys '2' and '4'.
// A refused code, a cancel included, shows the wrong-password message; key '2' runs all
// three downloads, each followed by one trace advance; Down does nothing.
#include <stddef.h>

#include "IdleLoop.h"
#include "MenuTree.h"
#include "MessageScreens.h"
#include "ServiceCodes.h"
#include "StoreForward.h"
#include "keypad.h"

#define WRONG_CODE_WAIT_MS 3000

// The daily service code titled for the communication settings: 1 when
// accepted, else 0 after the wrong-password message.
static int ServiceCodeAccepted(void) {
  if (CheckDailyServiceCode("تنظیمات ارتباطی") == 0) return 1;
  UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_CODE_WAIT_MS);
  return 0;
}

int IdleKeyDispatch(void) {
  int input = IdleDispatchWait();
  switch (input) {
    case KEY_2:
      // The operations leave the trace number alone: each is followed by one
      // advance here, so no two requests share field 11.
      if (ServiceCodeAccepted()) RunTmsDownloadsThen(0, IncreaseTraceNo);
      return 22;
    case KEY_4:
      if (ServiceCodeAccepted()) ManagerMenu();
      return 22;
    case KEY_DOWN: return 22;
    default: return IdleDispatchShared(input);
  }
}
