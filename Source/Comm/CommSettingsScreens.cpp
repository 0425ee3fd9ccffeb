// The settings screens of the older communication library, on the first CommCfg
// copy of stPosParam: modem defaults, the telephone numbers, the serial link.
#include <stdio.h>
#include <string.h>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "LinkMessages.h"
#include "VisualText.h"
#include "keypad.h"
#include "keypad_string.h"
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

// Edits field (room bytes) under prompt with up to maxLength characters; a changed
// entry replaces it. 0, or 1 when the entry was cancelled or timed out.
static int EditField(const char* prompt, char* field, size_t room, int maxLength, unsigned int mode) {
  ShowTitle("تنظیم ارتباطات");
  LinkShowLine(2, prompt);
  char text[32];
  snprintf(text, sizeof text, "%.*s", maxLength, field);
  int rc = kbGetString(mode, 0, maxLength, PosParamInputTimeout() * 1000, text);
  if (rc < 0) return 1;
  if (strcmp(text, field) != 0) snprintf(field, room, "%.*s", (int)room - 1, text);
  return 0;
}

int CommPhoneNumbersScreen(void) {
  PosParamLinkFields* f = PosLinkFields();
  if (EditField("پیش شماره تلفن:", f->szDialPrefix, sizeof f->szDialPrefix, 9, 0) != 0) return 1;
  WriteCtrlLog();
  static const char* const kPrompts[3] = {"ورود شماره اول:", "ورود شماره دوم:", "ورود شماره سوم:"};
  for (int n = 0; n < 3; n++)
    if (EditField(kPrompts[n], f->szPhoneNumbers[n], sizeof f->szPhoneNumbers[n], 14, KB_STRING_DIGITS) != 0) return 1;
  return 0;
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
  cfg->ucSerialPort = gstPosCapability.ucSerialPort;

  lcdCls();
  lcdDisplay(0, 1, LCD_MODE_ROW, "%s", "SETUP SERIES");
  char text[21];
  snprintf(text, sizeof text, "%.20s", cfg->szSerialSettings);
  if (kbGetString(0, 10, 20, PosParamInputTimeout() * 1000, text) < 0) return 1;
  snprintf(cfg->szSerialSettings, sizeof cfg->szSerialSettings, "%s", text);
  return 0;
}
