// The steps of start-up, of the idle pass and of the idle dispatch that both
// releases share, the terminal-management downloads of key '2', the manager
// menu and the pending-work icon. The twins
// in Source/App/current put them in their release's order.
#include "IdleLoop.h"

#include <openssl/crypto.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Calendar.h"
#include "CardIntake.h"
#include "ConfigAccess.h"
#include "ConfigBackup.h"
#include "Connection.h"
#include "CustomerMenus.h"
#include "Dialogs.h"
#include "IdleScreen.h"
#include "InfoScreens.h"
#include "InputScreens.h"
#include "JournalMaintenance.h"
#include "JournalScreens.h"
#include "LoadingScreen.h"
#include "MasterKeys.h"
#include "MenuTree.h"
#include "MessageScreens.h"
#include "OnlineProc.h"
#include "OptionMenus.h"
#include "PacketExchange.h"
#include "PasswordChecks.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "Settings.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "Timers.h"
#include "Touch.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "mag.h"
#include "sys.h"

#define TMS_CODE_LEN 4
#define TMS_CODE_BUF 16
#define WRONG_CODE_WAIT_MS 3000
#define PICTURE_MANAGER 2
#define CONFIRM_GET_PARAM 8
#define GPRS_APN_LEN 64
#define CARD_WAIT_SECONDS 30
#define Bmp_Display_Manager_Menu "../images/ManagerMenu.png"

PosComRecord PosCom;
int COLOR_BLACK = 255;
int m_nIdlePicture = 0;

int UpdatePendingIcon(void) {
  int pending = Journal_GetCount(JOURNAL_REVERSAL) > 0 || Journal_GetCount(JOURNAL_CONF_ADVICE) > 0;
  lcdSetIcon(PENDING_ICON, pending);
  return pending;
}

void StartUpTextLock(void) {
  Current_YValue = 0;
  m_CounterOfResetMagnet = 0;
  InitTextMutex();
}

void StartUpMasterKeys(void) {
  if (LoadMasterKeys() != 0) fprintf(stderr, "%s: master keys missing from provisioning\n", ReleaseName());
  m_Count_E_Connect = 0;
}

void StartUpConfig(void) {
  LoadingScreen();
  OpenConfigStore();
  // A configuration restore took the store back to its backup; the trace number
  // goes on from the one it kept, before anything reads it.
  ApplyKeptTraceNo();
}

void StartUpDevices(void) {
  char apn[GPRS_APN_LEN + 1];
  memset(apn, 0, sizeof apn);
  GetCfgData("TRANSACTION.GPRSAPN", apn, GPRS_APN_LEN);
  Comms_Initialize(apn);
  Journal_Init();
  // A reversal left queued by an approval whose records were already written
  // (the program ended before it was removed) is never sent. The check runs
  // before the trace number is taken from the journal and before the advice
  // queue may be emptied, because it can give the journal back the record of an
  // approval found only in the advice queue.
  if (Journal_GetCount(JOURNAL_REVERSAL) > 0 && CheckStaleReversal()) ClearReversal();
  InitPrintCanvas();
  m_bIsCheck400220 = 0;
  TouchOpen();
  lcdSetIcon(2, 1);
  m_nIdlePicture = 0;
  magClose();
  magOpen();
}

void StartUpQueueTimers(void) {
  TimeoutStart(&m_timeoutReversVerify, IDLE_QUEUE_FIRST_MS);
  TimeoutStart(&m_timeoutReboot, IDLE_REBOOT_MS);
}

void StartUpAdsTimer(void) { TimeoutStart(&m_timeoutads, IDLE_ADS_MS); }

void StartUpTimers(void) {
  StartUpQueueTimers();
  StartUpAdsTimer();
}

void StartUpFinish(void) {
  InitTraceNo();
  TouchOpenScreen();
  for (int icon : {7, 10, 1, 3}) lcdSetIcon(icon, 0);
  UiShowMessage(MSG_INFO, NULL, NULL, NULL, 1000);
  lcdSetIcon(2, 1);
  char needTms[3] = {0, 0, 0};
  GetCfgData("TERMINAL.NEEDTMS", needTms, sizeof needTms - 1);
  if (atoi(needTms) == 0) DeleteSettlement(0);
  fflush(stdout);
}

void IdlePassBegin(void) {
  TouchOpenScreen();
  bIsThreadIsAlive = 0;
  lcdLight(2);
  ClearTranObjects();
  IdleScreen();
}

void IdleDropDuplicateReversal(void) {
  if (Journal_GetCount(JOURNAL_REVERSAL) > 0 && CheckStaleReversal()) ClearReversal();
}

// The queues sent from the idle screen, and the link released afterwards.
static void SendQueues(int bScheduled) {
  // The exchange uses the link the connection worker opens; it never connects
  // by itself.
  StartPreDial();
  int reversal = ReversalTranProc(bScheduled);
  if (bScheduled && reversal == 0) TimeoutStart(&m_timeoutReversVerify, IDLE_QUEUE_RETRY_MS);
  int advice = VerifyTranProc(bScheduled);
  if (bScheduled && advice == 0) TimeoutStart(&m_timeoutReversVerify, IDLE_QUEUE_RETRY_MS);
  CloseConnection(1);
  ResetTranObj();
  IdleScreen();
  UpdatePendingIcon();
}

void IdlePassRest(void) {
  if (TimeoutExpired(&m_timeoutReboot)) {
    fflush(stdout);
    sys_reboot();
  }
  // A timer that was not restarted stays run out: while records remain, every
  // pass tries again.
  if (IsScheduleReverse() && UpdatePendingIcon() && TimeoutExpired(&m_timeoutReversVerify)) SendQueues(1);
  // After an exchange that ended without an approval the queues go at once,
  // whatever the schedule says. The icon is brought up to date here on every pass.
  if (UpdatePendingIcon() && m_bIsCheck400220) {
    m_bIsCheck400220 = 0;
    SendQueues(0);
  }
  if (IdleKeyDispatch() == 0) {
    lcdSetFgColor((uint32_t)COLOR_BLACK);
    printf("h1  \n");
    DoTransaction();
    WaitPendingTransThread();
    ResetTranObj();
  }
  IdlePassEnd();
}

void IdlePassEnd(void) {
  // A card read without an exchange may have left the connection worker
  // connecting: it is joined first, so the close below finds the link it opened
  // and no worker outlives the pass.
  WaitPredialThread();
  CloseConnection(0);
  TouchFbClose();
  fflush(stdout);
}

int CheckTmsAccessCode(void) {
  char entered[TMS_CODE_BUF], stored[TMS_CODE_BUF];
  memset(entered, 0, sizeof entered);
  memset(stored, 0, sizeof stored);
  int result = UiGetPassword(NULL, NULL, NULL, TMS_CODE_LEN, TMS_CODE_LEN, entered, PICTURE_MANAGER);
  if (result != 0) {
    OPENSSL_cleanse(entered, sizeof entered);
    return result;
  }
  GetCfgData(TMS_ACCESS_CODE_KEY, stored, sizeof stored - 1);
  // Both buffers are compared whole, so the time taken tells nothing of the code.
  int same = stored[0] != 0 && CRYPTO_memcmp(entered, stored, sizeof entered) == 0;
  OPENSSL_cleanse(entered, sizeof entered);
  OPENSSL_cleanse(stored, sizeof stored);
  if (same) return 0;
  UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_CODE_WAIT_MS);
  return 1;
}

int RunTmsDownloads(int stopAtFailure) { return RunTmsDownloadsThen(stopAtFailure, NULL); }

int RunTmsDownloadsThen(int stopAtFailure, void (*afterEach)(void)) {
  if (UiShowConfirmPicture(NULL, 1, CONFIRM_GET_PARAM) != 1) return -1;
  int done = 0;
  int (*const steps[])(void) = {KeyInjection, GetParam, GetSheba};
  for (int (*step)(void) : steps) {
    int ok = step() != 0;
    if (afterEach != NULL) afterEach();
    if (ok) {
      ++done;
    } else if (stopAtFailure) {
      break;
    }
  }
  return done;
}

// The customer menu once a card is read: 0 when it chose, else 22.
static int CustomerAfterCard(void) { return CustomerMenu() != 22 ? 0 : 22; }

int IdleDispatchWait(void) {
  int input = IdleWaitInput();
  char date[16], now[16];
  memset(date, 0, sizeof date);
  memset(now, 0, sizeof now);
  GetDateTimeText(date, now);
  snprintf(PosCom.szDate, sizeof PosCom.szDate, "%.8s", date);
  snprintf(PosCom.szTime, sizeof PosCom.szTime, "%.6s", now);
  return input;
}

int IdleDispatchShared(int input) {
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
    case KEY_3:
      if (CheckUserPassword("گزارشات") != 0) return 22;
      return ReportMenuEntry();
    case KEY_BACK: ShowMerchantInfo(); return 22;
    case KEY_ESC: ShowSupportInfo(); return 22;
    case KEY_UP: ShowJournalTotals(); return 22;
    case KEY_DOWN: BrowseTransactions(0); return 22;
    default: return 22;
  }
}

int ManagerMenuLoop(void (*afterDownload)(void)) {
  static const int keys[] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_DOWN, KEY_BACK, KEY_ESC};
  for (;;) {
    DrawMenuPicture(Bmp_Display_Manager_Menu, 0);
    int key = MenuWaitKey(keys, (int)(sizeof keys / sizeof keys[0]));
    switch (key) {
      case KEY_1:
        switch (SettingMenu()) {
          case 1: EditZorvaTmsHostIp(); break;
          case 2: EditZorvaTmsHostPort(); break;
          case 3: SslSetting(); break;
          default: break;
        }
        continue;
      case KEY_2:
      case KEY_3:
      case KEY_4:
        if (key == KEY_2)
          GetParam();
        else if (key == KEY_3)
          KeyInjection();
        else
          GetSheba();
        ResetTranObj();
        CloseConnection(0);
        if (afterDownload != NULL) afterDownload();
        continue;
      case KEY_DOWN: ManagerMenu2(); return MenuKeyResult(key);
      case KEY_BACK: MainMenu(); return MenuKeyResult(key);
      case KEY_ESC: return 0;
      default: return MENU_TIMED_OUT;
    }
  }
}
