// Release twin: see Source/Legacy
// The idle dispatch of this release: what a card, a key or a touch on the idle
// screen opens. Key '2' asks the terminal-management access code and stops the
// downloads at the first that fails.
#include <stdio.h>
#include <string.h>

#include "Calendar.h"
#include "CardIntake.h"
#include "CustomerMenus.h"
#include "IdleLoop.h"
#include "InfoScreens.h"
#include "JournalScreens.h"
#include "MenuTree.h"
#include "MessageScreens.h"
#include "PasswordChecks.h"
#include "ServiceCodes.h"
#include "StdEntry.h"
#include "TranObj.h"
#include "keypad.h"

#define CARD_WAIT_SECONDS 30
#define WRONG_CODE_WAIT_MS 3000

// The customer menu once a card is read: 0 when it chose, else 22.
static int CustomerAfterCard(void) { return CustomerMenu() != 22 ? 0 : 22; }

int IdleKeyDispatch(void) {
  int input = IdleWaitInput();
  char date[16], now[16];
  memset(date, 0, sizeof date);
  memset(now, 0, sizeof now);
  GetDateTimeText(date, now);
  snprintf(PosCom.szDate, sizeof PosCom.szDate, "%.8s", date);
  snprintf(PosCom.szTime, sizeof PosCom.szTime, "%.6s", now);

  switch (input) {
    case 0: return CustomerAfterCard();
    // Only a card read and accepted goes on to the customer menu: a refused or
    // unreadable card, or an issuer choice left open, ends here instead of
    // asking for a card a second time.
    case KEY_ENTER:
      if (WaitCardSwipeEx(1, CARD_WAIT_SECONDS) != 0) return 22;
      return CustomerAfterCard();
    case KEY_IDLE_TOUCH: {
      int menu = MainMenu();
      if (menu != 1) return menu;
      int card = WaitCardSwipeEx(1, CARD_WAIT_SECONDS);
      if (card != 0) return card;
      return CustomerMenu() != 22 ? 0 : card;
    }
    case KEY_1:
      MerchantMenuEntry();
      ResetTranObj();
      return 22;
    case KEY_2:
      if (CheckTmsAccessCode() == 0) RunTmsDownloads(1);
      return 22;
    case KEY_3:
      if (CheckUserPassword("گزارشات") != 0) return 22;
      return ReportMenuEntry();
    case KEY_4: {
      int code = CheckDailyServiceCode("تنظیمات ارتباطی");
      if (code == 0) {
        ManagerMenu();
      } else if (code != ENTRY_CANCEL) {
        UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_CODE_WAIT_MS);
      }
      return 22;
    }
    case KEY_BACK: ShowMerchantInfo(); return 22;
    case KEY_ESC: ShowSupportInfo(); return 22;
    case KEY_UP: ShowJournalTotals(); return 22;
    case KEY_DOWN: BrowseTransactions(0); return 22;
    default: return 22;
  }
}
