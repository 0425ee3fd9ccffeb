// The menu tree: the main menu, the merchant, configuration, receipt and report
// menus, the second manager page, the secure-connection and receipt toggles, and
// the polling every picture menu shares. The manager and support menus are
// release twins (Source/App/current).
#include "MenuTree.h"

#include <stdio.h>
#include <string.h>

#include "ConfigAccess.h"
#include "ConfigPrintout.h"
#include "CustomerMenus.h"
#include "Dialogs.h"
#include "ExitMenu.h"
#include "JournalMaintenance.h"
#include "MessageScreens.h"
#include "OlderHelpers.h"
#include "PasswordChecks.h"
#include "QELUIDisplay.h"
#include "ReportDrivers.h"
#include "Reprints.h"
#include "Settings.h"
#include "ShebaMenu.h"
#include "Touch.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define MENU_FONT "../fonts/koodakbd.ttf"
#define MENU_FONT_SIZE 26
#define MENU_POLL_MS 5
#define MENU_WINDOW_MS 9999

#define Bmp_Display_Main_Menu "../images/mainmenu.png"
#define Bmp_Display_Manager_Menu2 "../images/ManagerMenu2.png"
#define Bmp_Display_Merchant_Menu "../images/MerchantMenu.png"
#define Bmp_Display_Merchant_Menu2 "../images/MerchantMenu2.png"
#define Bmp_Display_Merchant_Menu3 "../images/MerchantMenu3.png"
#define Bmp_Display_ConfigMenu "../images/ConfigMenu.png"
#define Bmp_Display_ReportMenu "../images/ReportMenu.png"
#define Bmp_Display_ReportMenu2 "../images/ReportMenu2.png"
#define Bmp_Display_ReportMenu3 "../images/ReportMenu3.png"
#define Bmp_Display_ReceiptMenu "../images/Receiptmenu.png"
#define Bmp_Display_SslMenu "../images/sslmenu.png"
#define Bmp_Display_Marker "../images/AP.png"

#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

// ---------------------------------------------------------------------------
// Shared steps

void DrawMenuPicture(const char* picture, int loadFont) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  if (loadFont) {
    IDirectFBFont* font = DispLoadFont(MENU_FONT, MENU_FONT_SIZE);
    if (font != NULL) DispSetFont(font);
  }
  DispCls();
  DispPicture(0, 0, 320, 216, picture);
  // Keys pressed before the menu shows are dropped; one pressed once it is
  // visible is never lost to the flush.
  kbFlush();
  DispFlip();
}

static int IsListed(int key, const int* keys, int nKeys) {
  for (int i = 0; i < nKeys; ++i)
    if (keys[i] == key) return 1;
  return 0;
}

int MenuWaitInput(const int* keys, int nKeys, const MenuArea* areas, int nAreas, uint32_t* start) {
  for (;;) {
    if (nAreas > 0 && TouchRead()) {
      for (int i = 0; i < nAreas; ++i)
        if (TouchHitTest(areas[i].x, areas[i].y, areas[i].w, areas[i].h)) return MENU_WAIT_TOUCH + i;
      TouchReset();
    }
    int key = kbGetKey();
    if (key != KEY_NONE) {
      if (IsListed(key, keys, nKeys)) return key;
      *start = sysGetTimerCount();
    } else if (sysGetTimerCount() - *start > MENU_WINDOW_MS) {
      return MENU_WAIT_TIMED_OUT;
    } else {
      sysDelayMs(MENU_POLL_MS);
    }
  }
}

int MenuWaitKey(const int* keys, int nKeys) {
  uint32_t start = sysGetTimerCount();
  return MenuWaitInput(keys, nKeys, NULL, 0, &start);
}

int MenuKeyResult(int key) { return key & 0xFF; }

// Items this terminal does not offer answer with the error box.
static void ShowUnsupported(void) { ShowErrorBox(); }

// ---------------------------------------------------------------------------
// Main menu

// Customer services, merchant, support, exit; tested in this order.
static const MenuArea kMainAreas[] = {{170, 0, 170, 120}, {0, 0, 170, 120}, {170, 130, 170, 90}, {0, 130, 170, 90}};

static void RunCustomerServices(void) {
  if (CustomerMenu() != 0) return;
  printf("h2  ");
  fflush(stdout);
  DoTransaction();
  WaitPendingTransThread();
  ResetTranObj();
}

int MainMenu(void) {
  static const int keys[] = {KEY_1, KEY_ENTER, KEY_2, KEY_3, KEY_4, KEY_ESC, KEY_7};
  TouchOpenScreen();
  printf("MainMenu ");
  fflush(stdout);
  DrawMenuPicture(Bmp_Display_Main_Menu, 1);
  uint32_t start = sysGetTimerCount();
  int input = MenuWaitInput(keys, COUNT_OF(keys), kMainAreas, COUNT_OF(kMainAreas), &start);
  // The customer item by key leaves the touch screen to the card wait that follows.
  if (input == KEY_1 || input == KEY_ENTER) return 1;
  int result;
  switch (input) {
    case MENU_WAIT_TOUCH + 0:
      RunCustomerServices();
      result = 0;
      break;
    case MENU_WAIT_TOUCH + 1:
      MerchantMenuEntry();
      ResetTranObj();
      result = 0;
      break;
    case MENU_WAIT_TOUCH + 2:
      SupportMenu();
      result = 0;
      break;
    case MENU_WAIT_TOUCH + 3:
      ExitMenu();
      result = 0;
      break;
    case KEY_2:
      MerchantMenuEntry();
      ResetTranObj();
      result = MenuKeyResult(input);
      break;
    case KEY_3:
      SupportMenu();
      result = MenuKeyResult(input);
      break;
    case KEY_4:
      ExitMenu();
      result = MenuKeyResult(input);
      break;
    case MENU_WAIT_TIMED_OUT: result = MENU_TIMED_OUT; break;
    default: result = 0; break;  // Esc, '7'
  }
  TouchFbClose();
  return result;
}

// ---------------------------------------------------------------------------
// Second manager page

// Confirmed, the day is closed (summary printed when shifts are off) and every
// record file emptied; the shift number starts again at 1.
static void DeleteAllTransactions(void) {
  if (UiShowConfirmPicture(NULL, 0, 5) != 1) return;
  if (GetShiftStatus() == 0)
    PrintSummaryReport(0);
  else
    ScanShiftTotals();
  DeleteSettlement(1);
  ClearTransAndLastTicket();
  DeleteReversal(1);
  ResetShiftNo();
  ResetTranObj();
  ClearTransAndLastTicket();
}

int ManagerMenu2(void) {
  static const int keys[] = {KEY_5, KEY_6, KEY_7, KEY_UP, KEY_ESC};
  DrawMenuPicture(Bmp_Display_Manager_Menu2, 1);
  int key = MenuWaitKey(keys, COUNT_OF(keys));
  switch (key) {
    case KEY_5: ResetUserPassword(); break;
    case KEY_6: DeleteAllTransactions(); break;
    case KEY_7: DeleteReversal(1); break;
    case KEY_UP: ManagerMenu(); return 0;
    case KEY_ESC: return 0;
    default: return MENU_TIMED_OUT;
  }
  return MenuKeyResult(key);
}

// ---------------------------------------------------------------------------
// Merchant menus

int MerchantMenuEntry(void) {
  if (CheckUserPassword("پذیرنده") != 0) return 22;
  return MerchantMenu();
}

int MerchantMenu(void) {
  static const int keys[] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_DOWN, KEY_BACK, KEY_ESC};
  DrawMenuPicture(Bmp_Display_Merchant_Menu, 1);
  int key = MenuWaitKey(keys, COUNT_OF(keys));
  switch (key) {
    case KEY_1: ReportMenuEntry(); break;
    case KEY_2: ChangeUserPassword(); break;
    case KEY_3: KeyboardSoundSetting(); break;
    case KEY_4: ConfigMenu(); break;
    case KEY_DOWN: MerchantMenu2(); break;
    case KEY_BACK: MainMenu(); break;
    case KEY_ESC: return 0;
    default: return MENU_TIMED_OUT;
  }
  return MenuKeyResult(key);
}

int MerchantMenu2(void) {
  static const int keys[] = {KEY_5, KEY_6, KEY_7, KEY_8, KEY_UP, KEY_DOWN, KEY_ESC};
  for (;;) {
    DrawMenuPicture(Bmp_Display_Merchant_Menu2, 0);
    switch (MenuWaitKey(keys, COUNT_OF(keys))) {
      case KEY_5:
      case KEY_6:
      case KEY_7:
      case KEY_8: ShowUnsupported(); continue;
      case KEY_UP: MerchantMenu(); return 0;
      case KEY_DOWN: MerchantMenu3(); return 0;
      case KEY_ESC: return 0;
      default: return MENU_TIMED_OUT;
    }
  }
}

int MerchantMenu3(void) {
  static const int keys[] = {KEY_9, KEY_UP, KEY_ESC};
  DrawMenuPicture(Bmp_Display_Merchant_Menu3, 1);
  switch (MenuWaitKey(keys, COUNT_OF(keys))) {
    case KEY_9: ShebaMenu(); return 0;
    case KEY_UP: MerchantMenu2(); return 0;
    case KEY_ESC: return 0;
    default: return MENU_TIMED_OUT;
  }
}

int ConfigMenu(void) {
  static const int keys[] = {KEY_1, KEY_2, KEY_3, KEY_BACK, KEY_ESC};
  for (;;) {
    DrawMenuPicture(Bmp_Display_ConfigMenu, 0);
    int key = MenuWaitKey(keys, COUNT_OF(keys));
    switch (key) {
      case KEY_2: ReceiptConfigMenu(); return MenuKeyResult(key);
      case KEY_1:
      case KEY_3: ShowUnsupported(); continue;
      case KEY_BACK: MerchantMenu(); return MenuKeyResult(key);
      case KEY_ESC: return 0;
      default: return MENU_TIMED_OUT;
    }
  }
}

// ---------------------------------------------------------------------------
// Report menus

int ReportMenuEntry(void) { return ReportMenu(); }

int ReportMenu(void) {
  static const int keys[] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_DOWN, KEY_BACK, KEY_ESC};
  DrawMenuPicture(Bmp_Display_ReportMenu, 1);
  int key = MenuWaitKey(keys, COUNT_OF(keys));
  switch (key) {
    case KEY_1: ReprintLastTrans(); break;
    case KEY_2: PrintTransDateToDate(); break;
    case KEY_3: PrintTotalWithDate(); break;
    case KEY_4: ReprintByTrace(); break;
    case KEY_DOWN: ReportMenu2(); break;
    case KEY_BACK: MerchantMenu(); break;
    case KEY_ESC: return 0;
    default: return MENU_TIMED_OUT;
  }
  return MenuKeyResult(key);
}

int ReportMenu2(void) {
  static const int keys[] = {KEY_5, KEY_6, KEY_7, KEY_8, KEY_UP, KEY_DOWN, KEY_BACK, KEY_ESC};
  DrawMenuPicture(Bmp_Display_ReportMenu2, 1);
  int key = MenuWaitKey(keys, COUNT_OF(keys));
  switch (key) {
    case KEY_5: ReprintByRRN(); break;
    case KEY_6: PrintColumnReportByTrace(); break;
    case KEY_7: PrintColumnReportByRRN(); break;
    case KEY_8: ShowUnsupported(); break;
    case KEY_UP: ReportMenu(); break;
    case KEY_DOWN: ReportMenu3(); break;
    case KEY_BACK: MerchantMenu(); break;
    case KEY_ESC: return 0;
    default: return MENU_TIMED_OUT;
  }
  return MenuKeyResult(key);
}

int ReportMenu3(void) {
  static const int keys[] = {KEY_9, KEY_UP, KEY_BACK, KEY_ESC};
  DrawMenuPicture(Bmp_Display_ReportMenu3, 0);
  int key = MenuWaitKey(keys, COUNT_OF(keys));
  switch (key) {
    case KEY_9: PrintDeviceSettings(); break;
    case KEY_UP: ReportMenu2(); break;
    case KEY_BACK: MerchantMenu(); break;
    case KEY_ESC: return 0;
    default: return MENU_TIMED_OUT;
  }
  return MenuKeyResult(key);
}

// ---------------------------------------------------------------------------
// Toggles

// The state line of a toggle picture and its marker.
static void DrawToggleState(const char* text, int markerX, int markerY) {
  DispText(10, 2, 300, 40, 1, ToVisualText(text), 1, 0);
  DispPicture(markerX, markerY, 20, 20, Bmp_Display_Marker);
}

int SslMenu(int state) {
  static const int keys[] = {KEY_UP, KEY_DOWN, KEY_BACK, KEY_ESC};
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    DispPicture(0, 0, 320, 216, Bmp_Display_SslMenu);
    if (state == 1)
      DrawToggleState("ارتباط امن : فعال", 218, 80);
    else
      DrawToggleState("ارتباط امن : غیرفعال", 218, 128);
    kbFlush();
    DispFlip();
  }
  switch (MenuWaitKey(keys, COUNT_OF(keys))) {
    case KEY_UP: UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 3000); return 1;
    case KEY_DOWN: UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 3000); return 2;
    case KEY_BACK: ManagerMenu(); return 8;
    case KEY_ESC: return 22;
    default: return TOGGLE_TIMED_OUT;
  }
}

int ReceiptMenu5390(void) {
  static const int keys[] = {KEY_1, KEY_ENTER, KEY_2, KEY_3, KEY_BACK, KEY_ESC};
  printf("ReceiptMenu5390 ");
  fflush(stdout);
  DrawMenuPicture(Bmp_Display_ReceiptMenu, 0);
  switch (MenuWaitKey(keys, COUNT_OF(keys))) {
    case KEY_1:
    case KEY_ENTER: return 1;
    case KEY_2: return 2;
    case KEY_3: return 3;
    case KEY_BACK: MerchantMenu(); return KEY_BACK;
    case KEY_ESC: return 22;
    default: return MENU_TIMED_OUT;
  }
}

int ReceiptConfigMenu(void) {
  for (;;) {
    DispCls();
    int choice = ReceiptMenu5390();
    switch (choice) {
      case 1: FirstReceiptSetting(); continue;
      case 2: SecondPrintSetting(); return choice;
      case 3: SecondPrintBillSetting(); return choice;
      default: return choice;
    }
  }
}

int Receipt1Setting5390(int state, int kind) {
  static const char* const kPictures[] = {"../images/Receipt1Setting.png", "../images/Receipt2Setting.png",
                                          "../images/ReceiptBillSetting.png"};
  // By kind, the on and the off line.
  static const char* const kTexts[][2] = {{"رسیداول : فعال", "رسیداول : غیرفعال"},
                                          {"رسید دوم : فعال", "رسیددوم : غیرفعال"},
                                          {"رسید دوم  قبض: فعال", "رسیددوم قبض: غیرفعال"}};
  static const int keys[] = {KEY_UP, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_BACK};
  printf("Receipt1Setting5390 ");
  fflush(stdout);
  int k = kind >= 1 && kind <= 3 ? kind - 1 : 0;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    DispPicture(0, 0, 320, 216, kPictures[k]);
    DrawToggleState(kTexts[k][state == 1 ? 0 : 1], 225, state == 1 ? 90 : 132);
    kbFlush();
    DispFlip();
  }
  switch (MenuWaitKey(keys, COUNT_OF(keys))) {
    case KEY_UP: UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 2000); return 1;
    case KEY_DOWN: UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 2000); return 2;
    case KEY_ENTER: return 4;
    case KEY_ESC: return 3;
    case KEY_BACK: MerchantMenu(); return 8;
    default: return TOGGLE_TIMED_OUT;
  }
}

// The screen shows the first receipt as active when TERMINAL.FIRSTPRINT is "0"
// (the customer copy is offered with a question) and inactive when it is "1"
// (printed at once).
int FirstReceiptSetting(void) {
  char value[4];
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.FIRSTPRINT", value, sizeof value);
  int state = value[0] == '1' ? 2 : 1;
  for (;;) {
    DispCls();
    int result = Receipt1Setting5390(state, 1);
    if (result == 1) {
      PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
      state = 1;
    } else if (result == 2) {
      PutCfgData("TERMINAL.FIRSTPRINT", "1", 1);
      state = 2;
    } else {
      return result;
    }
  }
}
