// Screens of the older communication library and its link driver.
#include "LinkMessages.h"

#include <stdio.h>

#include "QELUIDisplay.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

uint32_t g_nLinkStatusTick;

void LinkShowLine(int line, const char* text) {
  if (text == NULL) return;
  const char* visual = ToVisualText(text);
  // Through the display object when there is one: a line wider than the screen is
  // drawn in a smaller size of its font instead of being cut.
  if (DispText(0, line * LCD_ROW_HEIGHT, 320, LCD_ROW_HEIGHT, 1, visual, 0, 0) == 0) return;
  lcdDisplay(0, line, LCD_MODE_ROW | LCD_MODE_CENTER, "%s", visual);
}

void LinkClearBody(void) { lcdClrLine(2, 7); }

void LinkBeep(void) { sysBeef(6, 200); }

void LinkKeyWait(int ms) { kbGetKeyMs(ms); }

void LinkShowFailure(const char* text, const char* second) {
  LinkClearBody();
  LinkShowLine(3, text);
  if (second != NULL) LinkShowLine(5, second);
  lcdFlip();
  LinkBeep();
  LinkKeyWait(5000);
}

int ShowCommError(int code, int err) {
  LinkClearBody();
  char line[64];
  switch (code) {
    case -3:
      LinkShowLine(3, "عدم دریافت پاسخ");
      LinkShowLine(5, "در زمان مورد نظر");
      break;
    case -2: LinkShowLine(3, "لغو توسط کاربر"); break;
    case -1:
      snprintf(line, sizeof line, "خطای ارتباطی: %d", err);
      LinkShowLine(3, line);
      break;
    default:
      snprintf(line, sizeof line, "سایر خطاهای ارتباطی: %d", code);
      LinkShowLine(3, line);
      break;
  }
  lcdFlip();
  LinkBeep();
  LinkKeyWait(5000);
  return 0;
}

void ShowLinkStatus(int quiet, const char* line1, const char* line2) {
  if (quiet) return;
  g_nLinkStatusTick = sysGetTimerCount();
  LinkClearBody();
  LinkShowLine(4, line1);
  if (line2 != NULL && line2[0] != 0) LinkShowLine(7, line2);
  lcdFlip();
}
