// Text lines of the older display: each call draws its rows and flips, so the
// text is shown as the older display showed it at once.
#include "TextLines.h"

#include <stdio.h>
#include <string.h>

#include "keypad.h"
#include "lcd.h"
#include "sys.h"
#include "sys_config.h"

#define ATTR_NORMAL LCD_MODE_ROW                        // 1
#define ATTR_INVERSE (LCD_MODE_ROW | LCD_MODE_INVERSE)  // 17
#define ATTR_TITLE 81                                   // inverse, centred
#define ROW_INVERSE_BIT 0x10
#define LINE_BUFFER 60

// Copies at most max characters (UTF-8) of text into out (size bytes) and
// returns how many characters it took; *bytes gets the byte length.
static size_t CutText(char* out, size_t size, const char* text, size_t max, size_t* bytes) {
  size_t b = 0, chars = 0;
  while (text[b] != 0 && chars < max) {
    size_t n = 1;
    while (((unsigned char)text[b + n] & 0xC0) == 0x80) n++;
    if (b + n >= size) break;
    b += n;
    chars++;
  }
  memcpy(out, text, b);
  out[b] = 0;
  if (bytes != NULL) *bytes = b;
  return chars;
}

void DispCenterLine(int row, const char* text) {
  if (text == NULL) return;
  int line = row & 0xEF;
  char cut[LINE_BUFFER];
  size_t len = CutText(cut, sizeof cut, text, TEXT_COLUMNS, NULL);
  lcdClrLine(line, line + 1);
  lcdDisplay((int)(TEXT_COLUMNS - len) * 4, line, (row & ROW_INVERSE_BIT) ? ATTR_INVERSE : ATTR_NORMAL, "%s", cut);
  lcdFlip();
}

void DispTwoLines(int row, const char* first, const char* second) {
  if (row > 3) row = 4;
  DispCenterLine(row, first);
  DispCenterLine(row + 2, second);
}

void DispAlignedLine(const char* text, int mode) {
  if (text == NULL) return;
  char cut[LINE_BUFFER];
  size_t len = CutText(cut, sizeof cut, text, TEXT_COLUMNS, NULL);
  int line = mode & 0x0F;
  int x = 0;
  switch (mode & 0xF0) {
    case 0x10:
      lcdCls();
      line = 3;
      x = (int)(TEXT_COLUMNS - len) * 4;
      break;
    case 0x20: x = (int)(TEXT_COLUMNS - len) * 4; break;
    case 0x40: x = (int)(TEXT_COLUMNS - len) * 8; break;
    default: break;
  }
  lcdClrLine(line, line + 1);
  lcdDisplay(x, line, ATTR_NORMAL, "%s", cut);
  lcdFlip();
}

void DispTitle(int clear, const char* text) {
  if (clear) lcdCls();
  char cut[LINE_BUFFER];
  size_t bytes = 0;
  size_t len = CutText(cut, sizeof cut, text != NULL ? text : "", TEXT_COLUMNS, &bytes);
  // The text centred in a bar of 16 blanks (counted in characters, so a Farsi
  // title fills it as a Latin one does).
  char bar[LINE_BUFFER + TEXT_COLUMNS];
  size_t pad = (TEXT_COLUMNS - len) / 2;
  memset(bar, ' ', pad);
  memcpy(bar + pad, cut, bytes);
  memset(bar + pad + bytes, ' ', TEXT_COLUMNS - len - pad);
  bar[pad + bytes + TEXT_COLUMNS - len - pad] = 0;
  lcdDisplay(0, 0, ATTR_TITLE, "%s", bar);
  lcdFlip();
}

void DispFatalError(const char* file, int line) {
  lcdCls();
  lcdDisplay(0, 0, ATTR_NORMAL, "File:%s,\nLine:%d,\nRet:%d", file != NULL ? file : "", line, sysGetLastError());
  lcdDisplay(0, 4, ATTR_NORMAL, "PLS RECORD\nTHEN RESTART POS");
  lcdFlip();
  for (;;) sysDelayMs(1000);
}

int WaitKeyTimeout(int seconds) {
  kbFlush();
  if (seconds > 0) {
    int key = kbGetKeyMs(seconds * 1000);
    return key == KEY_TIMEOUT ? 0 : key;
  }
  for (;;) {
    int key = kbGetKeyMs(1000);
    if (key != KEY_TIMEOUT && key != KEY_NONE) return key;
  }
}

int WaitEnterKey(int seconds) {
  for (;;) {
    int key = WaitKeyTimeout(seconds);
    if (key == KEY_ENTER) return 1;
    if (key == KEY_ESC || key == 0) return 0;
  }
}

int KeyPressed(void) { return kbhit() ? 1 : 0; }
