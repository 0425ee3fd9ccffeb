// The customer's side of a card transaction: the wait for the card, the picture
// menu on which the customer chooses the transaction, and the dispatcher that
// checks the terminal may transact and runs the chosen flow.
#include "CustomerMenus.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "CardIntake.h"
#include "ConfigAccess.h"
#include "JournalMaintenance.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "SmallHelpers.h"
#include "StoreForward.h"
#include "Touch.h"
#include "TranObj.h"
#include "TransactionFlows.h"
#include "config.h"
#include "keypad.h"
#include "sys.h"

#define Bmp_Display_Customer_Menu "../images/mnu_Customer.png"
#define MENU_FONT "../fonts/koodakbd.ttf"
#define MENU_FONT_SIZE 26
#define MENU_TIME_LIMIT_MS 9999
#define MENU_RESULT_TIMEOUT 254
#define MENU_RESULT_REFUSED 22

// The journal holds at most this many approved records; from the warning start
// on, every 20th record warns that the ceiling is near.
#define JOURNAL_CEILING 30000
#define JOURNAL_WARNING_FROM 29801

typedef struct CustomerArea {
  int x, y, w, h;
  int32_t type;
} CustomerArea;

// Touch areas in touch-panel coordinates, tested in this order.
static const CustomerArea kCustomerAreas[] = {
    {170, 0, 170, 120, TRANS_PURCHASE},
    {0, 0, 170, 120, TRANS_BALANCE},
    {0, 130, 170, 90, TRANS_VOUCHER},
    {170, 130, 170, 90, TRANS_BILL_CHOSEN},
};

static void DiagLine(const char* text) {
  printf("%s", text);
  fflush(stdout);
}

static void ChooseType(int32_t type) {
  g_TranObj.TransType = type;
  TransTypeMenu = type;
}

// The type a key chooses, or TRANS_NONE.
static int32_t KeyType(int key) {
  switch (key) {
    case KEY_ENTER:
    case KEY_1: return TRANS_PURCHASE;
    case KEY_2: return TRANS_BALANCE;
    case KEY_3: return TRANS_BILL_CHOSEN;
    case KEY_4: return TRANS_VOUCHER;
    default: return TRANS_NONE;
  }
}

static int ReadNeedTms(void) {
  char value[3];
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.NEEDTMS", value, sizeof value);
  return atoi(value);
}

static void DrawCustomerMenu(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  DispSetFont(DispLoadFont(MENU_FONT, MENU_FONT_SIZE));
  DispCls();
  DispPicture(0, 0, 320, 216, Bmp_Display_Customer_Menu);
  DiagLine("CustomerMenu5390 ");
  DispFlip();
}

int CustomerMenu5390(void) {
  TouchOpenScreen();
  if (ReadNeedTms() == 0) {
    TouchFbClose();
    return MENU_RESULT_REFUSED;
  }
  DrawCustomerMenu();
  uint32_t start = sysGetTimerCount();
  kbFlush();
  int result;
  for (;;) {
    if (TouchRead()) {
      int32_t type = TRANS_NONE;
      for (const CustomerArea& a : kCustomerAreas)
        if (TouchHitTest(a.x, a.y, a.w, a.h)) {
          type = a.type;
          break;
        }
      if (type != TRANS_NONE) {
        ChooseType(type);
        result = 0;
        break;
      }
      TouchReset();
    } else if (kbhit()) {
      int key = kbGetKey();
      if (key == KEY_ESC) {
        // The framebuffer helper is closed on this way out too, so no screen
        // keeps it open behind the menu.
        TouchFbClose();
        return MENU_RESULT_REFUSED;
      }
      int32_t type = KeyType(key);
      if (type != TRANS_NONE) {
        ChooseType(type);
        result = key;
        break;
      }
      start = sysGetTimerCount();
    } else if (sysGetTimerCount() - start > MENU_TIME_LIMIT_MS) {
      result = MENU_RESULT_TIMEOUT;
      break;
    } else {
      sysDelayMs(5);
    }
  }
  DiagLine("CustomerMenu5390 end ");
  TouchFbClose();
  return result;
}

int CustomerMenu(void) {
  // Only a card read and accepted goes on: a refused or unreadable card (12) or
  // an issuer choice left open (1) ends the choice like no card at all.
  int swipe = (uint8_t)WaitCardSwipeEx(1, 30);
  if (swipe != 0) return MENU_RESULT_REFUSED;
  DiagLine("CustomerMenu ");
  return CustomerMenu5390();
}

int CheckTmsDone(void) {
  int needTms = ReadNeedTms();
  printf("nTempTMS:%d \n", needTms);
  fflush(stdout);
  if (needTms != 0) return 1;
  UiShowMessage(MSG_ERROR_CONFIG, NULL, NULL, NULL, 1000);
  return MENU_RESULT_REFUSED;
}

static void CeilingMessage(const char* text, int waitMs) {
  UiShowMessageLines(0, NULL, text, NULL, NULL, 3, waitMs, MSG_CHANGE_SHIFT);
}

int CheckJournalCeiling(void) {
  int n = GetTransCount();
  if (n >= JOURNAL_CEILING) return 1;
  if (n < JOURNAL_WARNING_FROM) return 0;
  if (IsMultipleOf20(n)) CeilingMessage("به سقف تراکنش نزدیک میشوید", 1000);
  return 0;
}

int DoTransaction(void) {
  if (CheckTmsDone() != 1) return MENU_RESULT_REFUSED;
  g_TranObj.bUp50 = IsUp50Enabled() ? 1 : 0;
  if (CheckJournalCeiling() == 1) {
    CeilingMessage("سقف تراکنش ها پر شده است", 5000);
    CeilingMessage("تمامی تراکنش ها پاک شود", 5000);
    return MENU_RESULT_REFUSED;
  }
  if (TranPreCheckStub() != 0) return MENU_RESULT_REFUSED;
  int result;
  switch (g_TranObj.TransType) {
    case TRANS_PURCHASE: result = DoPurchase(); break;
    case TRANS_BALANCE:
      result = DoBalanceInquiry();
      IncreaseTraceNo();
      break;
    case TRANS_BILL_CHOSEN: result = DoBillPayment(); break;
    case TRANS_VOUCHER:
    case TRANS_TOPUP: result = DoVoucherPurchase(); break;
    default: result = 3; break;
  }
  ResetTranObj();
  return result;
}
