// The picture menus of the merchant and the support staff.
//
// Each menu is one full-screen picture whose items are numbered on it and chosen
// with the digit keys (the main menu also by touch). A menu returns the key code
// of the item that ran as one byte (49 to 57 for '1' to '9', 8 Back, 2 Up, 3
// Down), 0 for Esc and MENU_TIMED_OUT after 10 s without a key; Back and the
// page moves open the other menu as a nested call.
#pragma once

#include <stdint.h>

int MainMenu(void);
int ManagerMenu(void);
int ManagerMenu2(void);
int SupportMenu(void);
int SslMenu(int state);
int MerchantMenuEntry(void);
int MerchantMenu(void);
int MerchantMenu2(void);
int MerchantMenu3(void);
int ConfigMenu(void);
int ReceiptConfigMenu(void);
int ReceiptMenu5390(void);
int Receipt1Setting5390(int state, int kind);
int FirstReceiptSetting(void);
int ReportMenuEntry(void);
int ReportMenu(void);
int ReportMenu2(void);
int ReportMenu3(void);

// Result of a one-byte picture menu left alone for 10 s.
#define MENU_TIMED_OUT 254
// Result of a toggle picture or chooser left alone for 10 s (a full int).
#define TOGGLE_TIMED_OUT (-2)

// The shared steps of the picture menus.

// A touch area of a menu in touch-panel coordinates; a touch counts only strictly
// inside it.
typedef struct MenuArea {
  int x, y, w, h;
} MenuArea;

// What MenuWaitInput hands back besides a listed key.
#define MENU_WAIT_TIMED_OUT (-1)
// MENU_WAIT_TOUCH + n: a released touch inside areas[n], the first that holds it.
#define MENU_WAIT_TOUCH 0x10000

// Draws a menu: with loadFont, "../fonts/koodakbd.ttf" at 26 px becomes the
// current font; the screen is cleared, the picture drawn at 0, 0, 320 x 216, the
// keypad flushed and the picture shown.
void DrawMenuPicture(const char* picture, int loadFont);

// Polls every 5 ms for one of the keys (and, with areas, a released touch tested
// against them in order; a touch outside all of them is discarded). Any other key
// restarts the window that *start (a sysGetTimerCount value) opened; more than
// 9999 ms after it, MENU_WAIT_TIMED_OUT.
int MenuWaitInput(const int* keys, int nKeys, const MenuArea* areas, int nAreas, uint32_t* start);
// The same with the window opened now and no touch areas.
int MenuWaitKey(const int* keys, int nKeys);

// The key code as the menus hand it back: its low byte (Up 2, Down 3).
int MenuKeyResult(int key);
