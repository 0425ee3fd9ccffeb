// Release twin: see Source/Legacy
// The manager menu: the host settings page, the three terminal management
// operations, the second manager page and the way back to the main menu.
#include "Connection.h"
#include "MenuTree.h"
#include "OptionMenus.h"
#include "Settings.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "keypad.h"

#define Bmp_Display_Manager_Menu "../images/ManagerMenu.png"

int ManagerMenu(void) {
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
        continue;
      case KEY_DOWN: ManagerMenu2(); return MenuKeyResult(key);
      case KEY_BACK: MainMenu(); return MenuKeyResult(key);
      case KEY_ESC: return 0;
      default: return MENU_TIMED_OUT;
    }
  }
}
