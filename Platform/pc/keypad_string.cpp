// Line entry on the PC platform: the keys of the control channel's key queue edit
// a text drawn on display row 6; each change is published.
#include "keypad_string.h"

#include <cstring>
#include <string>

#include "keypad.h"
#include "lcd.h"

namespace {

void Show(const std::string& text, unsigned int mode) {
  lcdClrLine(6, 6);
  std::string shown = (mode & KB_STRING_SECRET) ? std::string(text.size(), '*') : text;
  lcdDisplay(0, 6, LCD_MODE_ROW | LCD_MODE_RIGHT, "%s", shown.c_str());
  lcdFlip();
}

}  // namespace

extern "C" int kbGetString(unsigned int mode, int minLength, int maxLength, int timeoutMs, char* text) {
  if (text == nullptr || maxLength < 1 || maxLength < minLength) return -3;
  std::string value(text, strnlen(text, size_t(maxLength)));
  Show(value, mode);
  for (;;) {
    int key = timeoutMs > 0 ? kbGetKeyMs(timeoutMs) : kbGetKeyMs(60000);
    if (key == KEY_TIMEOUT) {
      if (timeoutMs > 0) return -2;
      continue;
    }
    if (key == KEY_ESC) return -1;
    if (key == KEY_ENTER) {
      if (int(value.size()) < minLength) continue;
      std::memcpy(text, value.c_str(), value.size() + 1);
      return int(value.size());
    }
    if (key == KEY_BACK) {
      if (!value.empty()) value.pop_back();
    } else if (key >= 0x20 && key < 0x7F && int(value.size()) < maxLength) {
      if ((mode & KB_STRING_DIGITS) && (key < '0' || key > '9')) continue;
      value.push_back(char(key));
    } else {
      continue;
    }
    Show(value, mode);
  }
}
