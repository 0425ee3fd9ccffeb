// The support information screen of this release: switch, customer service
// number, PSP, build date and version, and the serial number, over Info.png.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "AmountFormat.h"
#include "InfoScreens.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "sys.h"

#define INFO_FONT "../fonts/koodakbd.ttf"
#define INFO_FONT_LATIN "../fonts/courbd.ttf"
#define Bmp_Info "../images/Info.png"
#define SWITCH_NAME "زیمارود"
#define BUILD_DATE "1403/06/12"
#define VERSION_TEXT "VEK1.1.6"
#define SERIAL_DIGITS 12
// The texts are black (colour index 1) on the light panel of the picture,
// whatever colour the screen before left current.
#define PANEL_INK 1

// Cuts a UTF-8 text back to whole characters within max bytes.
static void CutToWholeChars(char* text, size_t max) {
  size_t n = strlen(text);
  if (n <= max) return;
  n = max;
  // Back over the continuation bytes of a character cut at the limit.
  while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) n--;
  text[n] = 0;
}

static void DrawSupportInfo(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* big = DispLoadFont(INFO_FONT, 22);
  IDirectFBFont* text = DispLoadFont(INFO_FONT, 19);
  IDirectFBFont* latin = DispLoadFont(INFO_FONT_LATIN, 20);
  IDirectFBFont* version = DispLoadFont(INFO_FONT_LATIN, 18);
  int H = 22;
  if (big) big->GetHeight(big, &H);
  DispCls();
  DispPicture(0, 0, 320, 216, Bmp_Info);
  DispSetFont(text);

  int y = H + 30;
  DispText(160, y, 145, H, 2, ToVisualText("نام سوییچ:"), PANEL_INK, 0);
  DispText(15, y, 145, H, 0, ToVisualText(SWITCH_NAME), PANEL_INK, 0);

  char value[501];
  y = 2 * H + 40;
  memset(value, 0, sizeof value);
  GetCfgData("RECEIPT.HEADER.CALLCENTER", value, 30);
  DispText(160, y, 145, H, 2, ToVisualText("امور مشتریان:"), PANEL_INK, 0);
  // A telephone number: drawn as it is, as the receipts print it.
  DispText(15, y, 145, H, 0, value, PANEL_INK, 0);

  // The label is written as it shows: the colon on the left as beside the Farsi
  // labels.
  y = 3 * H + 45;
  DispSetFont(latin);
  DispText(160, y, 145, H, 2, ":PSP", PANEL_INK, 0);
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.PSP", value, 500);
  CutToWholeChars(value, BIDI_MAX_CHARS);
  DispSetFont(text);
  DispText(15, y, 145, H, 0, ToVisualText(value), PANEL_INK, 0);

  y = 4 * H + 55;
  DispText(160, y, 145, H, 2, ToVisualText("تاریخ -نسخه:"), PANEL_INK, 0);
  char line[64];
  snprintf(line, sizeof line, BUILD_DATE "-%s", VERSION_TEXT);
  DispSetFont(version);
  DispText(15, y, 145, H, 0, line, PANEL_INK, 0);

  DispSetFont(big);
  DispText(160, 5 * H + 65, 143, H, 2, ToVisualText("سریال:"), PANEL_INK, 0);
  char serial[SERIAL_DIGITS + 1];
  memset(serial, 0, sizeof serial);
  sys_get_sn(serial, sizeof serial);
  PadLeft(serial, SERIAL_DIGITS, '0');
  DispSetFont(latin);
  DispText(15, 5 * H + 60, 145, H, 0, serial, PANEL_INK, 0);
  DispFlip();
}

void ShowSupportInfo(void) {
  DrawSupportInfo();
  kbGetKeyMs(SUPPORT_INFO_WAIT_MS);
}
