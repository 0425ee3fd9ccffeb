// The Sheba account pages and the shift-number reset. What the pages show is
// read from the configuration each time they are drawn.
#include "ShebaMenu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "MenuTree.h"
#include "QELUIDisplay.h"
#include "RespText.h"
#include "TerminalManagement.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define Bmp_Display_AccountMenu1 "../images/Account_Menu.png"
#define Bmp_Display_AccountMenu2 "../images/Account_Menu2.png"
#define Bmp_Display_Marker "../images/AP.png"

#define SHEBA_ID_SIZE 50
#define COLOUR_BLACK 1
#define COLOUR_WHITE 2
#define COLOUR_ORANGE 3

// Where an entry's row goes, from the height H of the 16-pixel courbd font: the
// row's base is H * baseH + baseAdd; the texts and the marker are offset from it.
typedef struct ShebaRow {
  int baseH, baseAdd;
  int activeDy, markerDy, plainDy;
  int plainAlign;
} ShebaRow;

static const ShebaRow kRows[9] = {
    {1, 40, 0, 2, 0, 2}, {2, 60, -5, -4, -2, 2}, {3, 75, -5, -2, 0, 2}, {4, 90, -5, 1, 3, 2}, {5, 105, -5, 2, 4, 2},
    {1, 45, 0, 2, 0, 1}, {2, 65, -5, -4, -2, 1}, {3, 80, -5, -2, 0, 1}, {4, 95, -5, 1, 3, 2},
};

static int ReadNumber(const char* key) {
  char value[5];
  memset(value, 0, sizeof value);
  GetCfgData(key, value, sizeof value);
  return atoi(value);
}

static void ReadShebaId(int n, char* id) {
  memset(id, 0, SHEBA_ID_SIZE);
  GetCfgData(ConfigPath("SHEBA._%d.ID", n), id, SHEBA_ID_SIZE);
}

void ShebaDisplayLine(int n, char* out, int size) {
  char id[SHEBA_ID_SIZE];
  ReadShebaId(n, id);
  out[0] = 0;
  size_t len = strlen(id);
  if (len == 0) return;
  // Characters 6 and 7 of the identifier are the two-digit bank code.
  char code[3] = {0, 0, 0};
  if (len >= 7) memcpy(code, id + 5, 2);
  char bank[40];
  GetBankName(atoi(code), bank);
  const char* last = len >= 5 ? id + len - 5 : "";
  snprintf(out, (size_t)size, "%s%.5s***%s", bank, id, last);
}

// Draws the entries first..last of a page over its picture.
static void DrawShebaPage(const char* picture, int first, int last) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", 26);
  if (font != NULL) DispSetFont(font);
  DispCls();
  DispSetBgColor(COLOUR_WHITE);
  DispSetFgColor(COLOUR_BLACK);
  lcdDrawPicture(0, 0, 320, 216, picture);
  DispFlip();

  int active = ReadNumber("SHEBA.ACTIVE");
  int h = 0;
  font = DispLoadFont("../fonts/courbd.ttf", 16);
  if (font != NULL) {
    font->GetHeight(font, &h);
    DispSetFont(font);
  }
  for (int n = first; n <= last; ++n) {
    char line[128];
    ShebaDisplayLine(n, line, sizeof line);
    char id[SHEBA_ID_SIZE];
    ReadShebaId(n, id);
    // Entries without an account hold "0": only entry 1 is drawn when shorter.
    if (id[0] == 0 || (n > 1 && strlen(id) < 5)) continue;
    const ShebaRow& row = kRows[n - 1];
    int base = row.baseH * h + row.baseAdd;
    if (n == active) {
      DispText(120, base + row.activeDy, 145, h, 1, ToVisualText(line), COLOUR_ORANGE, COLOUR_WHITE);
      DispPicture(65, base + row.markerDy, 15, 15, Bmp_Display_Marker);
    } else {
      DispText(120, base + row.plainDy, 145, h, row.plainAlign, ToVisualText(line), COLOUR_BLACK, COLOUR_WHITE);
    }
  }
  kbFlush();
  DispFlip();
}

// A digit chose entry n: the request goes out unless the entry is empty.
static void ChooseSheba(int n) {
  char id[SHEBA_ID_SIZE];
  ReadShebaId(n, id);
  if (id[0] != 0) SetSheba(n);
}

int ShebaMenu(void) {
  static const int keys[] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_DOWN, KEY_ESC};
  DrawShebaPage(Bmp_Display_AccountMenu1, 1, 5);
  int count = ReadNumber("SHEBA.COUNT");
  uint32_t start = sysGetTimerCount();
  for (;;) {
    int key = MenuWaitInput(keys, (int)(sizeof keys / sizeof keys[0]), NULL, 0, &start);
    if (key == KEY_DOWN) {
      // Page 2 only exists with more than five accounts; Down does not restart
      // the window.
      if (count > 5) return ShebaMenu2();
      continue;
    }
    if (key == KEY_ESC) return 0;
    if (key == MENU_WAIT_TIMED_OUT) return MENU_TIMED_OUT;
    ChooseSheba(key - KEY_0);
    return key;
  }
}

int ShebaMenu2(void) {
  static const int keys[] = {KEY_6, KEY_7, KEY_8, KEY_9, KEY_UP, KEY_ESC};
  DrawShebaPage(Bmp_Display_AccountMenu2, 6, 9);
  int key = MenuWaitKey(keys, (int)(sizeof keys / sizeof keys[0]));
  if (key == KEY_UP) {
    ShebaMenu();
    return 0;
  }
  if (key == KEY_ESC) return 0;
  if (key == MENU_WAIT_TIMED_OUT) return MENU_TIMED_OUT;
  ChooseSheba(key - KEY_0);
  return key;
}

void ResetShiftNo(void) {
  char text[12];
  int n = snprintf(text, sizeof text, "%d", 1);
  PutCfgData("SHIFT.NO", text, n);
}
