// Release twin: see Source/Legacy
// The idle dispatch of this release: what a card, a key or a touch on the idle
// screen opens. Key '2' asks the terminal-management access code and stops the
// downloads at the first that fails.
#include <stddef.h>

#include "IdleLoop.h"
#include "MenuTree.h"
#include "MessageScreens.h"
#include "ServiceCodes.h"
#include "StdEntry.h"
#include "keypad.h"

#define WRONG_CODE_WAIT_MS 3000

int IdleKeyDispatch(void) {
  int input = IdleDispatchWait();
  switch (input) {
    case KEY_2:
      if (CheckTmsAccessCode() == 0) RunTmsDownloads(1);
      return 22;
    case KEY_4: {
      int code = CheckDailyServiceCode("تنظیمات ارتباطی");
      if (code == 0) {
        ManagerMenu();
      } else if (code != ENTRY_CANCEL) {
        UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_CODE_WAIT_MS);
      }
      return 22;
    }
    default: return IdleDispatchShared(input);
  }
}
