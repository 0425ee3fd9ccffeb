// Paged menu, line editor and amount editor of the older text display. All
// three wait for keys on the platform time base and redraw after every key.
#include "TextMenus.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "AmountDigits.h"
#include "BeepPatterns.h"
#include "ParamRecords.h"
#include "TextLines.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define ATTR_NORMAL LCD_MODE_ROW
#define ATTR_INVERSE (LCD_MODE_ROW | LCD_MODE_INVERSE)
#define ATTR_RIGHT (LCD_MODE_ROW | LCD_MODE_RIGHT)
#define LARGE_COLUMNS 16
#define SMALL_COLUMNS 21
#define ICON_PAGE_ABOVE 8
#define ICON_PAGE_BELOW 9
#define PROMPT "PLS INPUT:"

// ---- Paged menu -------------------------------------------------------------

static int HasHighByte(const char* text) {
  for (; *text != 0; text++)
    if ((unsigned char)*text > 0x7F) return 1;
  return 0;
}

// The number of an own-numbered text ("12.text"): its value, -1 without one.
static int OwnNumber(const char* text) {
  if (text[0] >= '0' && text[0] <= '9' && text[1] == '.') return text[0] - '0';
  if (text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9' && text[2] == '.')
    return (text[0] - '0') * 10 + (text[1] - '0');
  return -1;
}

typedef struct MenuView {
  int count;  // items in the list
  int enabled[MENU_ITEMS_MAX];
  int shown;  // enabled items
  int large;  // large font: a line two rows
  int columns;
  int perPage;
  int top;          // rows taken by the title or prompt
  int numberWidth;  // digits of the numbers of MENU_NUMBERED
} MenuView;

// The line of enabled item k as shown.
static void MenuLine(const MenuView* v, const MenuItem* items, int flags, int k, char* out, size_t size) {
  const char* text = items[v->enabled[k]].szText;
  if (flags & MENU_NUMBERED)
    snprintf(out, size, "%*d.%.*s", v->numberWidth, k + 1, v->columns - v->numberWidth - 1, text);
  else
    snprintf(out, size, "%.*s", v->columns, text);
}

static void DrawMenu(const MenuView* v, const char* title, const MenuItem* items, int flags, int highlight,
                     const char* typed) {
  lcdCls();
  int page = highlight / v->perPage;
  if (typed[0] != 0)
    lcdDisplay(0, 0, ATTR_NORMAL, "%s%2s", PROMPT, typed);
  else if (title != NULL && title[0] != 0)
    lcdDisplay(0, 0, 81, "%s", title);
  int step = v->large ? 2 : 1;
  for (int i = 0; i < v->perPage; i++) {
    int k = page * v->perPage + i;
    if (k >= v->shown) break;
    char line[64];
    MenuLine(v, items, flags, k, line, sizeof line);
    unsigned int attr = k == highlight ? ATTR_INVERSE : ATTR_NORMAL;
    if (flags & MENU_RIGHT) attr |= LCD_MODE_RIGHT;
    lcdDisplay(0, v->top + i * step, attr, "%s", line);
  }
  lcdSetIcon(ICON_PAGE_ABOVE, page > 0);
  lcdSetIcon(ICON_PAGE_BELOW, (page + 1) * v->perPage < v->shown);
  lcdFlip();
}

// The enabled item whose number is n (its own or its place), -1 when none.
static int ItemOfNumber(const MenuView* v, const MenuItem* items, int flags, int n) {
  for (int k = 0; k < v->shown; k++) {
    int number = (flags & MENU_OWN_NUMBERS) ? OwnNumber(items[v->enabled[k]].szText) : k + 1;
    if (number == n) return k;
  }
  return -1;
}

int SelectMenuItem(const char* title, const MenuItem* items, int flags, int seconds) {
  if (items == NULL) return MENU_NO_ITEMS;
  MenuView v;
  memset(&v, 0, sizeof v);
  size_t longest = 0;
  int highByte = 0;
  while (v.count < MENU_ITEMS_MAX && items[v.count].szText[0] != 0) {
    const MenuItem* it = &items[v.count];
    char text[MENU_ITEM_TEXT_SIZE + 1];
    memcpy(text, it->szText, MENU_ITEM_TEXT_SIZE);
    text[MENU_ITEM_TEXT_SIZE] = 0;
    if ((flags & MENU_OWN_NUMBERS) && OwnNumber(text) < 0) return MENU_BAD_NUMBERS;
    if (it->bEnabled) {
      v.enabled[v.shown++] = v.count;
      if (strlen(text) > longest) longest = strlen(text);
      highByte |= HasHighByte(text);
    }
    v.count++;
  }
  if (v.shown == 0) return MENU_NONE_ENABLED;
  v.numberWidth = v.shown >= 10 ? 2 : 1;
  size_t numbered = (flags & MENU_NUMBERED) ? (size_t)v.numberWidth + 1 : 0;
  if (flags & MENU_LARGE_FONT)
    v.large = 1;
  else if (flags & MENU_SMALL_FONT)
    v.large = 0;
  else
    v.large = numbered + longest <= LARGE_COLUMNS;
  if (highByte) v.large = 1;
  v.columns = v.large ? LARGE_COLUMNS : SMALL_COLUMNS;
  int titled = title != NULL && title[0] != 0;
  v.top = titled ? (v.large ? 2 : 1) : 0;
  v.perPage = v.large ? (titled ? 3 : 4) : (titled ? 6 : 8);

  int highlight = 0;
  char typed[3] = {0};
  for (;;) {
    DrawMenu(&v, title, items, flags, highlight, typed);
    int key = WaitKeyTimeout(seconds);
    if (key == 0 || key == KEY_ESC) break;
    if (key == KEY_UP) {
      highlight = highlight > 0 ? highlight - 1 : v.shown - 1;
      typed[0] = 0;
    } else if (key == KEY_DOWN) {
      highlight = highlight + 1 < v.shown ? highlight + 1 : 0;
      typed[0] = 0;
    } else if (key == KEY_BACK) {
      typed[0] = 0;
    } else if (key >= KEY_0 && key <= KEY_9) {
      size_t n = strlen(typed);
      if (n >= 2) n = 0;
      typed[n] = (char)key;
      typed[n + 1] = 0;
      int k = ItemOfNumber(&v, items, flags, atoi(typed));
      if (k >= 0) highlight = k;
    } else if (key == KEY_ENTER) {
      if (typed[0] != 0) {
        int k = ItemOfNumber(&v, items, flags, atoi(typed));
        typed[0] = 0;
        if (k < 0) continue;
        highlight = k;
      }
      lcdSetIcon(ICON_PAGE_ABOVE, 0);
      lcdSetIcon(ICON_PAGE_BELOW, 0);
      return v.enabled[highlight];
    }
  }
  lcdSetIcon(ICON_PAGE_ABOVE, 0);
  lcdSetIcon(ICON_PAGE_BELOW, 0);
  return MENU_CANCELLED;
}

// ---- Line editor --------------------------------------------------------------

#define LINE_START_MAX 512
#define LINE_ROWS 3
#define CURSOR_BLINK_MS 150

// Letters of each digit key, in turn, for the alpha key.
static const char* const kKeyLetters[10] = {"0 ",   "1QZ",  "2ABC", "3DEF", "4GHI",
                                            "5JKL", "6MNO", "7PRS", "8TUV", "9WXY"};

// The next character of the key list holding c (c itself when none does).
static char NextLetter(char c) {
  for (int k = 0; k < 10; k++) {
    const char* p = strchr(kKeyLetters[k], c);
    if (p != NULL && c != 0) return p[1] != 0 ? p[1] : kKeyLetters[k][0];
  }
  return c;
}

static int IsHexDigits(const char* text) {
  for (; *text != 0; text++)
    if (!((*text >= '0' && *text <= '9') || (*text >= 'A' && *text <= 'F') || (*text >= 'a' && *text <= 'f'))) return 0;
  return 1;
}

static void DrawLineEditor(const char* value, size_t len, int password, int cursorOn, int* drawnLines) {
  // The last up to 48 characters: the end on line 6, earlier ones above; only
  // the lines the text takes are cleared, so a prompt above stays.
  size_t shown = len > LINE_ROWS * TEXT_COLUMNS ? LINE_ROWS * TEXT_COLUMNS : len;
  size_t from = len - shown;
  int lines = (int)((shown + TEXT_COLUMNS - 1) / TEXT_COLUMNS);
  int clear = lines > *drawnLines ? lines : *drawnLines;
  lcdClrLine(clear > 1 ? 6 - 2 * (clear - 1) : 6, 7);
  *drawnLines = lines;
  for (int i = 0; i < lines; i++) {
    char line[TEXT_COLUMNS + 1];
    size_t start = from + (size_t)i * TEXT_COLUMNS;
    size_t n = len - start < TEXT_COLUMNS ? len - start : TEXT_COLUMNS;
    for (size_t j = 0; j < n; j++) line[j] = password ? '*' : value[start + j];
    line[n] = 0;
    lcdDisplay(0, 6 - 2 * (lines - 1 - i), ATTR_NORMAL, "%s", line);
  }
  if (cursorOn)
    lcdDrawRect(150, 144, 20, 2, 0x000000FF, 0x000000FF);
  else
    lcdClrRect(150, 144, 20, 2);
  lcdFlip();
}

int GetInputString(int flags, int minLen, int maxLen, char* text, int seconds, int allowEmpty) {
  if (text == NULL || maxLen < 0 || minLen > maxLen) return 1;
  size_t max = (size_t)maxLen;
  char* value = (char*)calloc(max + 1, 1);
  if (value == NULL) return 1;
  size_t len = 0;
  if (flags & (INPUT_KEEP | INPUT_KEEP_ALSO | INPUT_KEEP_HEX)) {
    size_t n = strnlen(text, LINE_START_MAX);
    if (n > max) n = max;
    memcpy(value, text, n);
    len = n;
    if ((flags & INPUT_KEEP_HEX) && !IsHexDigits(value)) {
      memset(value, 0, max + 1);
      len = 0;
    }
  }
  int password = (flags & INPUT_PASSWORD) != 0;
  int alphaKey2 = gstPosCapability.ucModel == 4;
  int result = 1;
  uint32_t idle = 0;
  int cursorOn = 1;
  int drawnLines = 1;
  kbFlush();
  for (;;) {
    DrawLineEditor(value, len, password, cursorOn, &drawnLines);
    int key = kbGetKeyMs(CURSOR_BLINK_MS);
    if (key == KEY_TIMEOUT || key == KEY_NONE) {
      cursorOn = !cursorOn;
      idle += CURSOR_BLINK_MS;
      if (seconds > 0 && idle >= (uint32_t)seconds * 1000u) break;
      continue;
    }
    idle = 0;
    cursorOn = 1;
    if (key == KEY_ESC) break;
    if (key == KEY_ENTER) {
      if ((int)len >= minLen || (len == 0 && allowEmpty == 1)) {
        memcpy(text, value, len + 1);
        result = 0;
        break;
      }
    } else if (key >= KEY_0 && key <= KEY_9) {
      if (len < max) value[len++] = (char)key;
    } else if (key == KEY_BACK) {
      if (len > 0) value[--len] = 0;
    } else if (key == KEY_CLEAR_ALL) {
      memset(value, 0, max + 1);
      len = 0;
    } else if (key == KEY_INPUT_MODE || (alphaKey2 && key == KEY_FUNCTION)) {
      if (len > 0) value[len - 1] = NextLetter(value[len - 1]);
    }
  }
  explicit_bzero(value, max + 1);
  free(value);
  lcdClrRect(150, 144, 20, 2);
  return result;
}

// ---- Amount editor ------------------------------------------------------------

#define AMOUNT_DECIMALS_LIMIT 6
#define AMOUNT_DIGITS_LIMIT 13
#define AMOUNT_ROW 6

static void DrawAmount(const char* prefix, const char* digits, int decimals, int flags) {
  char amount[AMOUNT_TEXT_SIZE];
  FormatAmountStr(NULL, digits, decimals, amount, flags);
  char p[5];
  snprintf(p, sizeof p, "%.4s", prefix != NULL ? prefix : "");
  size_t pl = strlen(p), al = strlen(amount);
  char line[AMOUNT_TEXT_SIZE + 8];
  if (pl + al <= TEXT_COLUMNS) {
    snprintf(line, sizeof line, "%s%*s", p, (int)(TEXT_COLUMNS - pl), amount);
  } else {
    size_t keep = TEXT_COLUMNS - pl - 2;
    snprintf(line, sizeof line, "%s..%s", p, amount + (al - keep));
  }
  lcdClrLine(AMOUNT_ROW, AMOUNT_ROW + 1);
  lcdDisplay(0, AMOUNT_ROW, ATTR_NORMAL, "%s", line);
  lcdFlip();
}

int GetInputAmount(const char* prefix, int decimals, int minDigits, int maxDigits, char* out, int seconds,
                   int formatFlags) {
  if (decimals >= AMOUNT_DECIMALS_LIMIT || maxDigits >= AMOUNT_DIGITS_LIMIT || maxDigits < minDigits || out == NULL ||
      decimals < 0 || minDigits < 0)
    return AMOUNT_REFUSED;
  char digits[AMOUNT_DIGITS_LIMIT + 1] = {0};
  int n = 0;
  kbFlush();
  for (;;) {
    DrawAmount(prefix, digits, decimals, formatFlags);
    int key = kbGetKeyMs(seconds > 0 ? seconds * 1000 : 1000);
    if (key == KEY_TIMEOUT && seconds <= 0) continue;
    if (key == KEY_TIMEOUT || key == KEY_ESC) return AMOUNT_CANCELLED;
    int taken = 1;
    // A digit is appended below the maximum; 0 never leads the amount.
    if (((key >= KEY_1 && key <= KEY_9) || (key == KEY_0 && n > 0)) && n < maxDigits) {
      digits[n++] = (char)key;
    } else if (key == KEY_BACK && n > 0) {
      digits[--n] = 0;
    } else if (key == KEY_CLEAR_ALL) {
      memset(digits, 0, sizeof digits);
      n = 0;
    } else if (key == KEY_ENTER && n >= minDigits) {
      if (n == 0)
        strcpy(out, "0");
      else
        memcpy(out, digits, (size_t)n + 1);
      return 0;
    } else {
      taken = 0;
    }
    if (!taken) BeepOk();
  }
}
