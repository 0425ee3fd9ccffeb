// One-picture choosers: the picture is drawn over what is on the screen (no
// clear, no font), and the number of the item chosen is handed to the caller.
#include "OptionMenus.h"

#include "MenuTree.h"
#include "QELUIDisplay.h"
#include "Touch.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define Bmp_Display_Settingmenu "../images/Settingmenu.png"
#define Bmp_Display_Operator_Menu "../images/mnu_Operator.png"
#define Bmp_Display_Amount_Voucher_Menu "../images/Amount_Voucher.png"

#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

// A chooser's key and the item it chooses.
typedef struct ChooserKey {
  int key;
  int item;
} ChooserKey;

static void DrawChooser(const char* picture) {
  lcdDrawPicture(0, 0, 320, 216, picture);
  kbFlush();
  DispFlip();
}

// Waits for a key of the table (or a touch of areas, item areaItems[n]): the item,
// 22 for Esc, -2 after 10 s.
static int RunChooser(const ChooserKey* table, int nKeys, const MenuArea* areas, const int* areaItems, int nAreas) {
  int keys[8];
  int n = 0;
  for (int i = 0; i < nKeys && n < COUNT_OF(keys) - 1; ++i) keys[n++] = table[i].key;
  keys[n++] = KEY_ESC;
  uint32_t start = sysGetTimerCount();
  int input = MenuWaitInput(keys, n, areas, nAreas, &start);
  if (input == MENU_WAIT_TIMED_OUT) return TOGGLE_TIMED_OUT;
  if (input == KEY_ESC) return 22;
  if (input >= MENU_WAIT_TOUCH) return areaItems[input - MENU_WAIT_TOUCH];
  for (int i = 0; i < nKeys; ++i)
    if (table[i].key == input) return table[i].item;
  return 22;
}

int SettingMenu(void) {
  static const ChooserKey table[] = {{KEY_1, 1}, {KEY_ENTER, 1}, {KEY_2, 2}, {KEY_3, 3}};
  DrawChooser(Bmp_Display_Settingmenu);
  return RunChooser(table, COUNT_OF(table), NULL, NULL, 0);
}

int OperatorMenu(void) {
  static const ChooserKey table[] = {{KEY_1, 1}, {KEY_ENTER, 1}, {KEY_2, 2}, {KEY_3, 3}, {KEY_4, 4}};
  // Upper right, upper left, lower left, lower right.
  static const MenuArea areas[] = {{170, 0, 170, 120}, {0, 0, 170, 120}, {0, 130, 170, 90}, {170, 130, 170, 90}};
  static const int areaItems[] = {2, 1, 3, 4};
  TouchOpenScreen();
  DrawChooser(Bmp_Display_Operator_Menu);
  int item = RunChooser(table, COUNT_OF(table), areas, areaItems, COUNT_OF(areas));
  TouchFbClose();
  return item;
}

int VoucherAmountMenu(void) {
  static const ChooserKey table[] = {{KEY_1, 1}, {KEY_2, 2}, {KEY_3, 3}, {KEY_4, 4}, {KEY_5, 5}};
  DrawChooser(Bmp_Display_Amount_Voucher_Menu);
  return RunChooser(table, COUNT_OF(table), NULL, NULL, 0);
}
