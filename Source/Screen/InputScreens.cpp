// Input screens: number, amount, password, PIN and Persian date entry. Each
// edit-field screen draws its pictures and lines under the display lock, flips
// once, then runs one heap edit field and copies its text back.
#include "InputScreens.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "Calendar.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "RespText.h"
#include "Timers.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "sys.h"

#define FONT_KOODAK "../fonts/koodakbd.ttf"
#define FONT_COURIER "../fonts/courbd.ttf"
#define ALIGN_CENTRE 1
#define DATE_TIMEOUT_MS 10000
#define DATE_POLL_MS 10
#define DATE_DIGITS 8

// The font of file at size made current; its height into *height (0 without one).
static IDirectFBFont* UseFont(const char* file, int size, int* height) {
  IDirectFBFont* font = DispLoadFont(file, size);
  int h = 0;
  if (font != NULL) font->GetHeight(font, &h);
  if (height != NULL) *height = h;
  DispSetFont(font);
  return font;
}

// A line of text (when given) in visual order, centred in the box.
static void DrawLine(int x, int y, int w, int h, const char* text, int fg, int bg) {
  if (text != NULL && text[0] != 0) DispText(x, y, w, h, ALIGN_CENTRE, ToVisualText(text), fg, bg);
}

// Header picture and title of a titled screen.
static void DrawTitle(const char* title, int y) {
  DispPicture(0, 0, 320, 35, Bmp_Display_Header);
  DrawLine(10, y, 300, 35, title, 2, 0);
}

// The field font of fontKind at size; other kinds keep fallback.
static IDirectFBFont* FieldFont(int32_t fontKind, int size, IDirectFBFont* fallback) {
  if (fontKind == 1) return DispLoadFont(FONT_KOODAK, size);
  if (fontKind == 2) return DispLoadFont(FONT_COURIER, size);
  return fallback;
}

// Runs one edit field on buffer and returns its result. A masked field starts
// empty and, unless it was accepted, leaves the buffer wiped.
static EntryResult RunField(char* buffer, int modes, int32_t minLen, int32_t maxLen, const char* format,
                            const char* second, int border, int timeoutSec, int x, int y, int w, int h,
                            IDirectFBFont* font) {
  int masked = (modes & ENTRY_MASKED) != 0;
  cQELStdEntry* field = new cQELStdEntry(masked ? "" : buffer, modes, maxLen, minLen, format, second, ALIGN_CENTRE,
                                         NULL, border, timeoutSec, x, y, w, h, font);
  field->Run();
  EntryResult result = field->GetResult();
  if (!masked || result == ENTRY_OK)
    field->GetValue(buffer);
  else if (maxLen >= 0)
    explicit_bzero(buffer, (size_t)maxLen + 1);
  delete field;
  return result;
}

EntryResult UiRunEditField(char* buffer, int modes, int32_t minLen, int32_t maxLen, const char* format,
                           const char* second, int border, int timeoutSec, int x, int y, int w, int h,
                           IDirectFBFont* font) {
  return RunField(buffer, modes, minLen, maxLen, format, second, border, timeoutSec, x, y, w, h, font);
}

// UiGetInput and UiGetInputLarge.
static EntryResult GetInputScreen(const char* title, const char* line1, const char* line2, int32_t fontKind,
                                  int32_t withSymbols, int32_t minLen, int32_t maxLen, char* buffer, int large) {
  const int size = large ? 22 : 26;
  IDirectFBFont* font;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    int fh = 0;
    font = UseFont(FONT_KOODAK, size, &fh);
    int titled = title != NULL && title[0] != 0;
    if (!large || titled) DispCls();
    if (titled) DrawTitle(title, 2);
    DrawLine(10, fh + 40, 300, fh, line1, 1, 2);
    DrawLine(10, 2 * fh + 43, 300, fh, line2, 1, 2);
    DispFlip();
  }
  font = FieldFont(fontKind, size, font);
  int modes = withSymbols ? (INPUT_DIGITS | INPUT_SYMBOLS) : INPUT_DIGITS;
  if (large) return RunField(buffer, modes, minLen, maxLen, NULL, NULL, 0, 20, 10, 80, 300, 50, font);
  return RunField(buffer, modes, minLen, maxLen, NULL, NULL, 2, 30, 10, 140, 300, 40, font);
}

EntryResult UiGetInput(const char* title, const char* line1, const char* line2, int32_t fontKind, int32_t withSymbols,
                       int32_t minLen, int32_t maxLen, char* buffer) {
  return GetInputScreen(title, line1, line2, fontKind, withSymbols, minLen, maxLen, buffer, 0);
}

EntryResult UiGetInputLarge(const char* title, const char* line1, const char* line2, int32_t fontKind,
                            int32_t withSymbols, int32_t minLen, int32_t maxLen, char* buffer) {
  return GetInputScreen(title, line1, line2, fontKind, withSymbols, minLen, maxLen, buffer, 1);
}

// The Farsi bank name of the active account's Sheba number ("" when unknown).
static void ActiveBankName(char* name) {
  char active[5], id[50];
  memset(active, 0, sizeof active);
  memset(id, 0, sizeof id);
  name[0] = 0;
  GetCfgData("SHEBA.ACTIVE", active, sizeof active);
  GetCfgData(ConfigPath("SHEBA._%d.ID", atoi(active)), id, sizeof id);
  if (strlen(id) < 7) return;
  char code[3] = {id[5], id[6], 0};
  GetBankName(atoi(code), name);
}

EntryResult UiGetAmount(const char* title, const char* line1, int32_t minLen, int32_t maxLen, char* buffer) {
  int titled = title != NULL && title[0] != 0;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    int fh24 = 0, fh22 = 0;
    UseFont(FONT_KOODAK, 24, &fh24);
    DispCls();
    if (titled)
      DrawTitle(title, 2);
    else
      DispPicture(0, 0, 320, 216, Bmp_Display_GetAmount);
    DrawLine(10, fh24 + 40, 300, fh24, line1, 1, 2);
    char bank[32];
    ActiveBankName(bank);
    UseFont(FONT_KOODAK, 22, &fh22);
    DrawLine(80, 2 * fh24 + 73, 145, fh22, bank, 1, 2);
    DispFlip();
  }
  EntryResult result;
  if (titled)
    result = RunField(buffer, INPUT_DIGITS, minLen, maxLen, "XXX,XXX,XXX", NULL, 2, 20, 10, 140, 300, 40,
                      DispLoadFont(FONT_KOODAK, 36));
  else
    result = RunField(buffer, INPUT_DIGITS, minLen, maxLen, "XXX,XXX,XXX", NULL, 0, 20, 10, 60, 300, 40,
                      DispLoadFont(FONT_KOODAK, 22));
  // An amount may not start with zero.
  if (buffer[0] == '0') result = ENTRY_CANCEL;
  return result;
}

EntryResult UiGetPassword(const char* title, const char* unused1, const char* unused2, int32_t minLen, int32_t maxLen,
                          char* buffer, int32_t kind) {
  (void)unused1;
  (void)unused2;
  IDirectFBFont* font;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    font = UseFont(FONT_KOODAK, 26, NULL);
    DispCls();
    const char* picture = kind == 1   ? Bmp_Display_GetPass_Merchant
                          : kind == 2 ? Bmp_Display_GetPass_Manager
                          : kind == 3 ? Bmp_Display_GetPass_New_Merchant
                                      : NULL;
    if (picture != NULL) DispPicture(0, 0, 320, 216, picture);
    DrawLine(10, 2, 300, 35, title, 2, 0);
    DispFlip();
  }
  return RunField(buffer, ENTRY_MASKED | INPUT_DIGITS, minLen, maxLen, NULL, "*", 0, 20, 10, 80, 300, 50, font);
}

EntryResult UiGetPin(const char* text, const char* line1, const char* line2, int32_t minLen, int32_t maxLen,
                     char* buffer, int32_t kind) {
  int titled = line1 != NULL && line1[0] != 0;
  IDirectFBFont* font;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    int fh22 = 0, fh = 0;
    font = UseFont(FONT_KOODAK, 22, &fh22);
    fh = fh22;
    DispCls();
    if (titled) {
      DrawTitle(text, 3);
      font = UseFont(FONT_KOODAK, 26, &fh);
      DrawLine(10, fh22 + 40, 300, fh, line1, 1, 2);
    } else if (kind == 1 || kind == 3) {
      DispPicture(0, 0, 320, 216, kind == 1 ? Bmp_Display_GetPin_Sale : Bmp_Display_GetPin_TopUp);
      DrawLine(0, 70, 320, 32, text, 1, 2);
    } else if (kind == 2) {
      DispPicture(0, 0, 320, 216, Bmp_Display_GetPin_Balance);
    }
    DrawLine(10, fh22 + 43 + fh, 300, fh, line2, 1, 2);
    DispFlip();
  }
  const int modes = ENTRY_MASKED | INPUT_DIGITS;
  if (titled) return RunField(buffer, modes, minLen, maxLen, NULL, "*", 2, 20, 10, 140, 300, 40, font);
  if (kind == 2) return RunField(buffer, modes, minLen, maxLen, NULL, "*", 0, 20, 10, 80, 300, 50, font);
  return RunField(buffer, modes, minLen, maxLen, NULL, "*", 0, 20, 10, 110, 300, 40, font);
}

void UiDrawDateField(const char* digits, const char* title, const char* shownText) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  int fh = 0;
  UseFont(FONT_KOODAK, 26, &fh);
  DispCls();
  DrawTitle(title, 2);
  DispPicture(0, 0, 320, 216, Bmp_Report_Date2Date);
  // yyyy/mm/dd with '-' for every digit not typed yet. Digits and separators are
  // drawn as they are: the bidirectional algorithm would move the dashes.
  char date[16] = {0};
  size_t len = digits != NULL ? strnlen(digits, DATE_DIGITS) : 0;
  if (len > 0) {
    static const int kPlace[DATE_DIGITS] = {0, 1, 2, 3, 5, 6, 8, 9};
    memcpy(date, "----/--/--", 10);
    for (size_t i = 0; i < len; ++i) date[kPlace[i]] = digits[i];
  }
  int hasShown = shownText != NULL && shownText[0] != 0;
  if (hasShown) DrawLine(10, fh + 53, 300, fh, shownText, 1, 2);
  if (date[0] != 0) DispText(10, hasShown ? fh + 93 : fh + 53, 300, fh, ALIGN_CENTRE, date, 1, 2);
  DispFlip();
}

// Copies n characters of the zero-padded digits from offset into out.
static void CopyPart(const char* padded, int offset, int n, char* out) { memcpy(out, padded + offset, (size_t)n); }

int32_t UiGetDate(char* digits, const char* unused1, const char* unused2, const char* title, char* year, char* month,
                  char* day, const char* shownText) {
  (void)unused1;
  (void)unused2;
  if (strlen(digits) > DATE_DIGITS || kbhit()) return 0;
  TimeoutStart(&m_timeoutFarsiAll, DATE_TIMEOUT_MS);
  UiDrawDateField(digits, title, shownText);
  // Polled every 10 ms; each key press is one digit, however fast they come.
  while (!TimeoutExpired(&m_timeoutFarsiAll)) {
    int key = kbGetKey();
    if (key == KEY_NONE) {
      sysDelayMs(DATE_POLL_MS);
      continue;
    }
    TimeoutStart(&m_timeoutFarsiAll, DATE_TIMEOUT_MS);
    size_t len = strlen(digits);
    if (key == KEY_BACK) {
      if (len > 0) digits[len - 1] = 0;
    } else if (key == KEY_ENTER) {
      if (len <= 3) {
        UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, 1000);
        return 0;
      }
      char padded[DATE_DIGITS + 1] = {0};
      memcpy(padded, digits, len);  // NOLINT(bugprone-not-null-terminated-result): padded is zeroed
      char y[5] = {0}, m[3] = {0}, d[3] = {0};
      CopyPart(padded, 0, 4, y);
      CopyPart(padded, 4, 2, m);
      CopyPart(padded, 6, 2, d);
      CopyPart(padded, 0, 4, year);
      CopyPart(padded, 4, 2, month);
      CopyPart(padded, 6, 2, day);
      if (IsValidYear(y) && IsValidMonth(m) && IsValidDay(d)) return 1;
      UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, 1000);
      return 0;
    } else if (key == KEY_ESC) {
      return 0;
    } else if (key >= KEY_0 && key <= KEY_9) {
      if (len < DATE_DIGITS) {
        digits[len] = (char)key;
        digits[len + 1] = 0;
      }
    }
    // The mode key switches between two digit tables that hold the same digits,
    // and other keys do nothing: both just redraw.
    UiDrawDateField(digits, title, shownText);
  }
  return 0;
}
