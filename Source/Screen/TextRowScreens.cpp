// Text-row screens of the older display: each draws with lcdDisplay in rows of
// LCD_ROW_HEIGHT pixels and flips once before it waits.
#include "TextRowScreens.h"

#include <string.h>

#include "Connection.h"
#include "HexBcd.h"
#include "LatinMessages.h"
#include "PosParam.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"

#define ROW LCD_MODE_ROW
#define ROW_TITLE (LCD_MODE_ROW | LCD_MODE_INVERSE | LCD_MODE_CENTER)  // 81
#define ROW_CENTRE (LCD_MODE_ROW | LCD_MODE_CENTER)                    // 65
#define DEBUG_HEX_MAX_BYTES 512
#define DEBUG_WAIT_MS 99999

// 1 when text holds a byte above 0x7F (a Farsi text).
static int HasNonAscii(const char* text) {
  for (; *text != 0; text++)
    if ((unsigned char)*text > 0x7F) return 1;
  return 0;
}

// Draws prefix and text (when given) on a row; a Farsi text in visual order, a
// Latin one as it is.
static void RowText(int x, int row, unsigned int flags, const char* prefix, const char* text) {
  if (text != NULL) lcdDisplay(x, row, flags, "%s%s", prefix, HasNonAscii(text) ? ToVisualText(text) : text);
}

void DispBilingual(int x, int y, unsigned int flags, const char* farsiText, const char* latinText) {
  if (stPosParam.ucLanguage == POS_LANGUAGE_FARSI) {
    if (farsiText != NULL) lcdDisplay(x, y, flags, "%s", ToVisualText(farsiText));
  } else if (latinText != NULL) {
    lcdDisplay(x, y, flags, "%s", latinText);
  }
  lcdFlip();
}

void DispRecvTime(int seconds) {
  lcdDisplay(145, 8, 0x801, "(%02d)", seconds);
  lcdFlip();
}

int TwoChoiceText(const char* title, int useFirst, const char* first, const char* second, const char* option1,
                  const char* option2, int seconds) {
  lcdCls();
  RowText(0, 0, ROW_TITLE, "", title);
  RowText(0, 2, ROW, "", useFirst ? first : second);
  RowText(0, 4, ROW, "", option1);
  RowText(0, 6, ROW, "", option2);
  lcdFlip();
  for (;;) {
    int key = kbGetKeyMs(seconds * 1000);
    if (key == KEY_TIMEOUT) return KEY_ESC;
    if (key == KEY_ENTER || key == KEY_1 || key == KEY_2 || key == KEY_ESC) return key;
  }
}

int ChoiceDialog12(const char* title, const char* option1, const char* option2) {
  lcdClrLine(2, 7);
  RowText(0, 2, ROW_CENTRE, "", title);
  RowText(0, 4, ROW, "[1].", option1);
  RowText(0, 6, ROW, "[2].", option2);
  lcdFlip();
  for (;;) {
    int key = kbGetKeyMs(1000);
    if (key == KEY_ENTER || key == KEY_ESC || key == KEY_1 || key == KEY_2) return key;
  }
}

int WaitKeyIdleClose(void) {
  int closed = 0;
  for (;;) {
    int key = kbGetKeyMs(PosParamInputTimeout() * 1000);
    if (key != KEY_NONE && key != KEY_TIMEOUT) return key;
    if (!closed) {
      CloseConnectionQuiet(0);
      closed = 1;
    }
  }
}

void ShowDebugText(const char* text) { UiShowMessageLatin(512, "DEBUG", text, NULL, DEBUG_WAIT_MS); }

void ShowDebugHex(const uint8_t* bytes, int count) {
  char text[2 * DEBUG_HEX_MAX_BYTES + 1];
  if (count < 0 || bytes == NULL) count = 0;
  if (count > DEBUG_HEX_MAX_BYTES) count = DEBUG_HEX_MAX_BYTES;
  BytesToHexText(text, bytes, count);
  ShowDebugText(text);
}
