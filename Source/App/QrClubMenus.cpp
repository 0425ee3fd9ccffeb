// The choosers of the QR purchase and the club flows: the QR kind on a touch
// picture, and the club service on a list.
#include "QrClubMenus.h"

#include "ListMenus.h"
#include "MenuTree.h"
#include "QELUIDisplay.h"
#include "Touch.h"
#include "keypad.h"
#include "sys.h"

#define Bmp_Display_QR_Menu "../images/qrmenu.png"

#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

int QrMenu(void) {
  static const int keys[] = {KEY_ENTER, KEY_1, KEY_2, KEY_3, KEY_ESC};
  // Tested in this order: the upper area overlaps the top of the two lower ones
  // (y 108 to 120), where it wins.
  static const MenuArea areas[] = {{0, 0, 260, 120}, {160, 108, 150, 121}, {0, 108, 150, 121}};
  static const int areaItems[] = {1, 2, 3};

  TouchOpenScreen();
  DrawMenuPicture(Bmp_Display_QR_Menu, 1);
  uint32_t start = sysGetTimerCount();
  int input = MenuWaitInput(keys, COUNT_OF(keys), areas, COUNT_OF(areas), &start);
  TouchFbClose();

  if (input == MENU_WAIT_TIMED_OUT) return TOGGLE_TIMED_OUT;
  if (input >= MENU_WAIT_TOUCH) return areaItems[input - MENU_WAIT_TOUCH];
  switch (input) {
    case KEY_ENTER:
    case KEY_1: return 1;
    case KEY_2: return 2;
    case KEY_3: return 3;
    default: return 0;  // Esc
  }
}

int KuzmirMenu(void) {
  static const char* const items[] = {"خرید", "موجودی"};
  DispCls();
  int chosen = ListSelectMenu("کوزمیر", NULL, items, COUNT_OF(items), 1, 1, 1);
  return (chosen == 1 || chosen == 2) ? chosen : 0;
}
