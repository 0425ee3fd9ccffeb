// The platform's own line entry: the keypad queue read with kbGetKeyMs (which
// waits on the platform time base) and the text drawn with lcdDisplay on row 6.
#include "kb_string.h"

#include <string.h>

#include <string>

#include "keypad.h"
#include "lcd.h"
#include "sys.h"

namespace {

constexpr int kRow = 6;
constexpr int kMaxLen = 128;

void show(const std::string& text, unsigned int mode) {
  lcdClrLine(kRow, kRow);
  std::string shown = (mode & KB_STRING_PASSWORD) ? std::string(text.size(), '*') : text;
  if (!shown.empty()) lcdDisplay(0, kRow, LCD_MODE_ROW, "%s", shown.c_str());
  lcdFlip();
}

}  // namespace

extern "C" int kbGetString(unsigned int mode, int minLen, int maxLen, int timeoutSec, char* text) {
  if (text == nullptr || minLen < 0 || maxLen < minLen || maxLen > kMaxLen) return -3;
  std::string value;
  if (mode & KB_STRING_KEEP) value.assign(text, strnlen(text, size_t(maxLen)));
  text[0] = 0;
  show(value, mode);
  const int waitMs = timeoutSec > 0 ? timeoutSec * 1000 : 1000;
  for (;;) {
    int key = kbGetKeyMs(waitMs);
    if (key == KEY_TIMEOUT) {
      if (timeoutSec > 0) return -2;
      continue;
    }
    if (key == KEY_ESC) return -1;
    if (key == KEY_ENTER && int(value.size()) >= minLen) {
      memcpy(text, value.data(), value.size());
      text[value.size()] = 0;
      return int(value.size());
    }
    if (key == KEY_BACK && !value.empty()) value.pop_back();
    if (key >= KEY_0 && key <= KEY_9 && int(value.size()) < maxLen) value.push_back(char(key));
    show(value, mode);
  }
}
