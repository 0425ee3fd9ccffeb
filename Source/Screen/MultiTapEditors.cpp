// Multi-tap editors, the time editor and the number row. Each polls the keypad
// every 10 ms and redraws after every key it takes.
#include "MultiTapEditors.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "InputScreens.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "Timers.h"
#include "Utf8Cut.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define FONT_KOODAK "../fonts/koodakbd.ttf"
#define ALIGN_CENTRE 1
#define EDITOR_TIMEOUT_MS 10000
#define TAP_WINDOW_MS 1000
#define EDITOR_POLL_MS 10
#define TIME_DIGITS 4
#define NUMBER_LINE_DIGITS 9
#define NUMBER_LINE_ROW 6

// One table: the characters of keys 0 to 9 in tap order (UTF-8).
typedef const char* const TapTable[10];

static TapTable kCapitals = {
    "0.,!@#$^&*()_-+=[]?", "1QZ", "2ABC", "3DEF", "4GHI", "5JKL", "6MNO", "7PRS", "8TUV", "9WXY"};
static TapTable kSmall = {"0.,!@#$^&*()_-+=[]?", "1qz", "2abc", "3def", "4ghi", "5jkl", "6mno", "7prs", "8tuv", "9wxy"};
static TapTable kFarsi = {"۰،", "ا1", "بپتث۲", "جچحخ۳", "دذرزژ۴", "سشصض۵", "طظعغ۶", "فقکگ۷", "لمنو۸", "هیئ۹"};

// Byte length of the UTF-8 character starting with lead.
static size_t CharBytes(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

// Number of characters of a key's list.
static int CharCount(const char* list) {
  int n = 0;
  for (size_t i = 0; list[i] != 0; i += CharBytes((unsigned char)list[i])) n++;
  return n;
}

// The index-th character of list: its start, its byte length into *bytes.
static const char* CharAt(const char* list, int index, size_t* bytes) {
  const char* p = list;
  for (int i = 0; i < index; i++) p += CharBytes((unsigned char)*p);
  *bytes = CharBytes((unsigned char)*p);
  return p;
}

// Start of the last character of text of length len (len when empty).
static size_t LastCharStart(const char* text, size_t len) { return len == 0 ? 0 : Utf8CutPoint(text, len - 1); }

// Header, title, line and the text in its bordered box; Farsi text in visual order.
static void DrawEditor(const char* title, const char* line, const char* text, int farsi) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont(FONT_KOODAK, 26);
  int fh = 26;
  if (font != NULL) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  DispPicture(0, 0, 320, 35, Bmp_Display_Header);
  if (title != NULL && title[0] != 0) DispText(10, 2, 300, 35, ALIGN_CENTRE, ToVisualText(title), 2, 0);
  if (line != NULL && line[0] != 0) DispText(10, fh + 40, 300, fh, ALIGN_CENTRE, ToVisualText(line), 1, 2);
  for (int i = 0; i < 2; i++) DispBox(10 + i, 140 + i, 300 - 2 * i, 40 - 2 * i, 1, 2);
  if (text[0] != 0) DispText(14, 142, 292, 36, ALIGN_CENTRE, farsi ? ToVisualText(text) : text, 1, 2);
  DispFlip();
}

// The multi-tap loop over one or two tables (the input-mode key switches them).
static int32_t RunTapEditor(const char* title, const char* line, char* buffer, int32_t maxLen,
                            const TapTable* const* tables, int tableCount, int farsi) {
  if (maxLen < 0 || kbhit() || strlen(buffer) > (size_t)maxLen) return 0;
  const size_t max = (size_t)maxLen;
  int table = 0;
  int lastKey = 0;
  int tapIndex = 0;
  TimeoutStart(&m_timeoutFarsiAll, EDITOR_TIMEOUT_MS);
  DrawEditor(title, line, buffer, farsi);
  while (!TimeoutExpired(&m_timeoutFarsiAll)) {
    int key = kbGetKey();
    if (key == KEY_NONE) {
      sysDelayMs(EDITOR_POLL_MS);
      continue;
    }
    TimeoutStart(&m_timeoutFarsiAll, EDITOR_TIMEOUT_MS);
    size_t len = strlen(buffer);
    if (key == KEY_ENTER) return 1;
    if (key == KEY_ESC) return 0;
    if (key == KEY_BACK) {
      buffer[LastCharStart(buffer, len)] = 0;
      lastKey = 0;
    } else if (key == KEY_INPUT_MODE && tableCount > 1) {
      table = (table + 1) % tableCount;
      lastKey = 0;
    } else if (key >= KEY_0 && key <= KEY_9) {
      const char* list = (*tables[table])[key - KEY_0];
      int count = CharCount(list);
      size_t bytes = 0;
      if (key == lastKey && len > 0 && !TimeoutExpired(&m_timeoutFarsiInput)) {
        // The next character of the key in place of the last one, skipping any
        // that would not fit.
        size_t start = LastCharStart(buffer, len);
        for (int step = 1; step <= count; step++) {
          int next = (tapIndex + step) % count;
          const char* c = CharAt(list, next, &bytes);
          if (start + bytes <= max) {
            memcpy(buffer + start, c, bytes);
            buffer[start + bytes] = 0;
            tapIndex = next;
            break;
          }
        }
      } else {
        const char* c = CharAt(list, 0, &bytes);
        if (len + bytes <= max) {
          memcpy(buffer + len, c, bytes);
          buffer[len + bytes] = 0;
          tapIndex = 0;
          lastKey = key;
        } else {
          lastKey = 0;
        }
      }
      TimeoutStart(&m_timeoutFarsiInput, TAP_WINDOW_MS);
    }
    DrawEditor(title, line, buffer, farsi);
  }
  return 0;
}

int32_t UiGetAlphaNum(const char* title, const char* line, char* buffer, int32_t maxLen) {
  static const TapTable* const kTables[2] = {&kCapitals, &kSmall};
  return RunTapEditor(title, line, buffer, maxLen, kTables, 2, 0);
}

int32_t UiGetFarsiText(const char* title, const char* line, char* buffer, int32_t maxLen) {
  static const TapTable* const kTables[1] = {&kFarsi};
  return RunTapEditor(title, line, buffer, maxLen, kTables, 1, 1);
}

void UiDrawTimeField(const char* digits, const char* title) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont(FONT_KOODAK, 26);
  int fh = 26;
  if (font != NULL) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  DispPicture(0, 0, 320, 35, Bmp_Display_Header);
  if (title != NULL && title[0] != 0) DispText(10, 2, 300, 35, ALIGN_CENTRE, ToVisualText(title), 2, 0);
  DispPicture(0, 0, 320, 216, Bmp_Report_FromHour);
  // hh:mm with '-' for the digits not typed yet, drawn as it is (no reordering).
  char text[8] = {0};
  size_t len = digits != NULL ? strnlen(digits, TIME_DIGITS) : 0;
  const char* d = digits;
  switch (len) {
    case 1: snprintf(text, sizeof text, "%c-:--", d[0]); break;
    case 2: snprintf(text, sizeof text, "%c%c:--", d[0], d[1]); break;
    case 3: snprintf(text, sizeof text, "%c%c:%c-", d[0], d[1], d[2]); break;
    case 4: snprintf(text, sizeof text, "%c%c:%c%c", d[0], d[1], d[2], d[3]); break;
    default: break;
  }
  if (text[0] != 0) DispText(10, fh + 53, 300, fh, ALIGN_CENTRE, text, 1, 2);
  DispFlip();
}

int32_t UiGetTime(char* digits, const char* title, char* hour, char* minute) {
  if (strlen(digits) > TIME_DIGITS || kbhit()) return 0;
  TimeoutStart(&m_timeoutFarsiAll, EDITOR_TIMEOUT_MS);
  UiDrawTimeField(digits, title);
  // Polled every 10 ms; each key press is one digit, however fast they come.
  while (!TimeoutExpired(&m_timeoutFarsiAll)) {
    int key = kbGetKey();
    if (key == KEY_NONE) {
      sysDelayMs(EDITOR_POLL_MS);
      continue;
    }
    TimeoutStart(&m_timeoutFarsiAll, EDITOR_TIMEOUT_MS);
    size_t len = strlen(digits);
    if (key == KEY_BACK) {
      if (len > 0) digits[len - 1] = 0;
    } else if (key == KEY_ENTER) {
      int valid = len == TIME_DIGITS && (digits[0] - '0') * 10 + (digits[1] - '0') <= 23 && digits[2] <= '5';
      if (!valid) {
        UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, 1000);
        return 0;
      }
      memcpy(hour, digits, 2);
      memcpy(minute, digits + 2, 2);
      return 1;
    } else if (key == KEY_ESC) {
      return 0;
    } else if (key >= KEY_0 && key <= KEY_9 && len < TIME_DIGITS) {
      digits[len] = (char)key;
      digits[len + 1] = 0;
    }
    UiDrawTimeField(digits, title);
  }
  return 0;
}

int InputNumberLine(void) {
  char digits[NUMBER_LINE_DIGITS + 1] = {0};
  size_t len = 0;
  for (;;) {
    lcdClrLine(NUMBER_LINE_ROW, NUMBER_LINE_ROW);
    if (len > 0) lcdDisplay(0, NUMBER_LINE_ROW, LCD_MODE_ROW, "%s", digits);
    lcdFlip();
    int key = kbGetKeyMs(1000);
    if (key == KEY_ESC) return -1;
    if (key == KEY_ENTER && len > 0) return atoi(digits);
    if (key == KEY_BACK && len > 0) digits[--len] = 0;
    if (key >= KEY_0 && key <= KEY_9 && len < NUMBER_LINE_DIGITS) {
      digits[len++] = (char)key;
      digits[len] = 0;
    }
  }
}
