// Modem settings, hardware check and labels of the older text display.
#include "OlderSettingsScreens.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "ParamRecords.h"
#include "PosParam.h"
#include "TextLines.h"
#include "TextMenus.h"
#include "VisualText.h"
#include "kb_string.h"
#include "keypad.h"
#include "lcd.h"
#include "printer.h"
#include "prn_init.h"
#include "sys.h"

#define TEL_MAX 20
#define TPDU_LEN 10
#define TPDU_DEFAULT "6000000000"
#define SPEED_DEFAULT 33600
#define ERRNO_NOT_CONNECTED 107

static const int kSpeeds[15] = {33600, 31200, 28800, 26400, 24000, 21600, 19200, 16800,
                                14400, 12000, 9600,  7200,  4800,  2400,  1200};

// A Farsi text centred on a line.
static void FarsiLine(int line, const char* text) {
  lcdClrLine(line, line);
  lcdDisplay(0, line, LCD_MODE_ROW | LCD_MODE_CENTER, "%s", ToVisualText(text));
  lcdFlip();
}

int ModemSettingsMenu(void) {
  PosParam* p = &stPosParam;
  DispTitle(1, ToVisualText("تنظیم ارتباطات"));
  FarsiLine(2, "ورود شماره تلفن:");
  lcdDisplay(0, 4, LCD_MODE_ROW, "%s", p->szTelNo);
  lcdFlip();
  char tel[TEL_MAX + 1];
  memset(tel, 0, sizeof tel);
  memcpy(tel, p->szTelNo, strnlen(p->szTelNo, TEL_MAX));
  if (kbGetString(KB_STRING_KEEP, 0, TEL_MAX, PosParamInputTimeout(), tel) >= 0 && strcmp(tel, p->szTelNo) != 0) {
    memset(p->szTelNo, 0, sizeof p->szTelNo);
    memcpy(p->szTelNo, tel, strlen(tel));
  }

  lcdCls();
  DispTitle(1, ToVisualText("تنظیم ارتباطات"));
  FarsiLine(2, "تی پی دی یو:");
  char tpdu[TPDU_LEN + 1];
  memset(tpdu, 0, sizeof tpdu);
  memcpy(tpdu, p->szTpdu[0] != 0 ? p->szTpdu : TPDU_DEFAULT, TPDU_LEN);
  if (GetInputString(INPUT_KEEP, TPDU_LEN, TPDU_LEN, tpdu, PosParamInputTimeout(), 0) != 0) return 1;
  memcpy(p->szTpdu, tpdu, sizeof tpdu);

  // The modem's fixed values: tone dialling, three attempts, 30 s for the
  // carrier, asynchronous.
  p->ucDialMode = 0;
  p->ucDialTimes = 3;
  p->ucDialWaitSec = 30;
  p->ucModemSync = 0;

  int current = p->nModemSpeed > 0 ? p->nModemSpeed : SPEED_DEFAULT;
  MenuItem items[16];
  memset(items, 0, sizeof items);
  for (int i = 0; i < 15; i++) {
    items[i].bEnabled = 1;
    snprintf(items[i].szText, sizeof items[i].szText, "%s%d", kSpeeds[i] == current ? "=>" : "  ", kSpeeds[i]);
  }
  char title[24];
  snprintf(title, sizeof title, "BAUD RATE(%d)", current);
  int chosen = SelectMenuItem(title, items, MENU_SMALL_FONT | MENU_NUMBERED, PosParamInputTimeout());
  if (chosen >= 0 && chosen < 15) p->nModemSpeed = kSpeeds[chosen];
  return 0;
}

// The text on line 4 until a key (ms 0) or for ms.
static void PrinterMessage(const char* text, int ms) {
  FarsiLine(4, text);
  if (ms == 0)
    WaitKeyTimeout(0);
  else
    sysDelayMs((uint32_t)ms);
}

void CheckHardwareAtStart(void) {
  DispTitle(1, ToVisualText("بررسی سخت افزار پوز"));
  if (prnInit() != 0) {
    int model4 = gstPosCapability.ucModel == 4;
    if (errno == ERRNO_NOT_CONNECTED && model4)
      PrinterMessage("لطفا پوز را برروی پایه قرار دهید", 3000);
    else
      PrinterMessage("خطای راه اندازی چاپگر", 3000);
    return;
  }
  int handle = printer_open("/dev/printer0", 0);
  uint32_t status = 0;
  int ok = handle >= 0 && printer_get_status(handle, &status) == 0;
  if (!ok || (status != 0 && !(status & PRINTER_STATUS_PAPER_OUT)))
    PrinterMessage("وضعیت چاپگر... خطا", 0);
  else if (status & PRINTER_STATUS_PAPER_OUT)
    PrinterMessage("وضعیت چاپگر... بدون کاغذ", 0);
  else
    PrinterMessage("وضعیت چاپگر... موفق", 1000);
  if (handle >= 0) printer_close(handle);
}

void FormatLabelDigits(const char* label, char* out, size_t size) {
  if (out == NULL || size == 0) return;
  char text[128];
  const char* first = NULL;
  for (const char* p = label + (label[0] != 0 ? 1 : 0); *p != 0; p++)
    if (*p >= '0' && *p <= '9') {
      first = p;
      break;
    }
  if (first == NULL) {
    snprintf(out, size, "  %s", label);
    return;
  }
  // The words before the first digit, without the blanks that end them.
  size_t wordsLen = (size_t)(first - label);
  while (wordsLen > 0 && label[wordsLen - 1] == ' ') wordsLen--;
  int words = 0;
  for (size_t i = 0; i < wordsLen; i++)
    if (label[i] != ' ' && (i == 0 || label[i - 1] == ' ')) words++;
  snprintf(text, sizeof text, "  %.*s%*s%s", (int)wordsLen, label, words + 2, "", first);
  snprintf(out, size, "%s", text);
}
