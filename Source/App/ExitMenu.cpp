// The exit menu: restart the terminal (sysReset) or end the program (status 0),
// by key or by touching the picture's left or right half.
#include "ExitMenu.h"

#include <stdio.h>
#include <stdlib.h>

#include "MenuTree.h"
#include "Touch.h"
#include "comms.h"
#include "keypad.h"
#include "sys.h"

#define Bmp_Display_Exit_Menu "../images/Exit.png"

// The three falling tones and the end of the communication layer that both
// choices begin with.
static void LeaveTones(void) {
  beep(4000, 400);
  beep(3000, 400);
  beep(2500, 350);
  Comms_Deinitialize();
}

int ExitMenu(void) {
  static const int keys[] = {KEY_1, KEY_2, KEY_ESC, KEY_BACK};
  // Restart (left), end the program (right); the strip between is neither.
  static const MenuArea areas[] = {{0, 108, 150, 121}, {160, 108, 150, 121}};
  TouchOpenScreen();
  DrawMenuPicture(Bmp_Display_Exit_Menu, 0);
  uint32_t start = sysGetTimerCount();
  int input = MenuWaitInput(keys, (int)(sizeof keys / sizeof keys[0]), areas, 2, &start);
  int result;
  switch (input) {
    case KEY_1:
    case MENU_WAIT_TOUCH + 0:
      LeaveTones();
      sysReset();
      result = KEY_1;  // only when the platform did not restart
      break;
    case KEY_2:
    case MENU_WAIT_TOUCH + 1:
      LeaveTones();
      fflush(NULL);
      exit(0);
    case KEY_BACK:
      MainMenu();
      result = KEY_BACK;
      break;
    case KEY_ESC: result = 0; break;
    default: result = MENU_TIMED_OUT; break;
  }
  TouchFbClose();
  return result;
}
