// The settings screens of the older communication library, on the first CommCfg
// copy of stPosParam: modem defaults, the telephone numbers, the serial link.
#include <stdio.h>
#include <string.h>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "LinkMessages.h"
#include "VisualText.h"
#include "kb_string.h"
#include "keypad.h"
#include "lcd.h"

static void ShowTitle(const char* title) {
  lcdCls();
  lcdDisplay(0, 0, LCD_MODE_ROW | LCD_MODE_INVERSE | LCD_MODE_CENTER, "%s", ToVisualText(title));
}

int CommModemDefaults(void) {
  ShowTitle("تنظیم ارتباطات");
  lcdFlip();
  static const int32_t kDefaults[7] = {1, 1200, 0, 1, 30, 60, 1};
  memcpy(PosCommCfg(0)->aucDialParms, kDefaults, sizeof kDefaults);
  return 0;
}

// Edits the digits of field (room bytes) under prompt, up to maxLength of them; a
// changed entry replaces it. 0, or 1 when the entry was cancelled or timed out.
static int EditField(const char* prompt, char* field, size_t room, int maxLength) {
  ShowTitle("تنظیم ارتباطات");
  LinkShowLine(2, prompt);
  lcdFlip();
  char text[32];
  snprintf(text, sizeof text, "%.*s", maxLength, field);
  int rc = kbGetString(KB_STRING_KEEP, 0, maxLength, PosParamInputTimeout(), text);
  if (rc < 0) return 1;
  if (strcmp(text, field) != 0) snprintf(field, room, "%.*s", (int)room - 1, text);
  return 0;
}

int CommPhoneNumbersScreen(void) {
  PosParamLinkFields* f = PosLinkFields();
  if (EditField("پیش شماره تلفن:", f->szDialPrefix, sizeof f->szDialPrefix, 9) != 0) return 1;
  SaveCtrlLog();
  static const char* const kPrompts[3] = {"ورود شماره اول:", "ورود شماره دوم:", "ورود شماره سوم:"};
  for (int n = 0; n < 3; n++)
    if (EditField(kPrompts[n], f->szPhoneNumbers[n], sizeof f->szPhoneNumbers[n], 14) != 0) return 1;
  return 0;
}

// Edits the serial settings text (start: text; room for maxLength characters) on
// row 6: any character key appends up to maxLength, Back removes the last, Enter
// accepts at minLength, Esc or a key wait of timeoutMs ends it. The length, or -1.
static int EditSettingsText(char* text, int minLength, int maxLength, int timeoutMs) {
  char value[32];
  snprintf(value, sizeof value, "%.*s", maxLength, text);
  int length = (int)strlen(value);
  for (;;) {
    lcdClrLine(6, 6);
    lcdDisplay(0, 6, LCD_MODE_ROW | LCD_MODE_RIGHT, "%s", value);
    lcdFlip();
    int key = kbGetKeyMs(timeoutMs);
    if (key == KEY_ESC || key == KEY_TIMEOUT) return -1;
    if (key == KEY_ENTER && length >= minLength) {
      memcpy(text, value, (size_t)length + 1);
      return length;
    }
    if (key == KEY_BACK && length > 0) value[--length] = 0;
    if (key >= 0x20 && key < 0x7F && length < maxLength) {
      value[length++] = (char)key;
      value[length] = 0;
    }
  }
}

static void ShowSerialChoice(int framed) {
  lcdCls();
  lcdDisplay(0, 1, LCD_MODE_ROW, "%s", "SERIAL: ");
  char line[24];
  snprintf(line, sizeof line, "%.18s", framed ? "  Org. Msg" : "=>Org. Msg");
  lcdDisplay(0, 3, LCD_MODE_ROW, "%s", line);
  snprintf(line, sizeof line, "%.18s", framed ? "=>Pack Msg" : "  Pack Msg");
  lcdDisplay(0, 4, LCD_MODE_ROW, "%s", line);
  lcdFlip();
}

int SerialSettings(void) {
  CommCfg* cfg = PosCommCfg(0);
  int framed = cfg->ucSerialFraming ? 1 : 0;
  int marked = framed;
  for (;;) {
    ShowSerialChoice(marked);
    int key = kbGetKeyMs(30000);
    if (key == '1' || key == '2') {
      framed = key == '2';
      break;
    }
    if (key == KEY_UP || key == KEY_DOWN) {
      marked = !marked;
      continue;
    }
    if (key == KEY_ENTER) {
      framed = marked;
      break;
    }
    if (key == KEY_ESC || key == KEY_TIMEOUT) break;
  }
  cfg->ucSerialFraming = (uint8_t)framed;

  lcdCls();
  lcdDisplay(0, 1, LCD_MODE_ROW, "%s", "SETUP SERIES");
  char text[21];
  snprintf(text, sizeof text, "%.20s", cfg->szSerialSettings);
  if (EditSettingsText(text, 10, 20, PosParamInputTimeout() * 1000) < 0) return 1;
  snprintf(cfg->szSerialSettings, sizeof cfg->szSerialSettings, "%s", text);
  return 0;
}
