// The drawing of the merchant and support information screens, which both
// releases share; each release's screen is a twin that draws and waits.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "AmountFormat.h"
#include "FarsiShape.h"
#include "InfoScreens.h"
#include "QELUIDisplay.h"
#include "Utf8Cut.h"
#include "VisualText.h"
#include "config.h"
#include "sys.h"

#define INFO_FONT "../fonts/koodakbd.ttf"
#define INFO_FONT_LATIN "../fonts/courbd.ttf"
#define Bmp_Info "../images/Info.png"
#define Bmp_Info_2 "../images/Info_2.png"
#define DEVICE_MODEL "TELMAR5390"
#define SWITCH_NAME "زیمارود"
#define SERIAL_DIGITS 12
// The texts are black (colour index 1) on the light panel of the picture,
// whatever colour the screen before left current.
#define PANEL_INK 1

void DrawMerchantInfo(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* big = DispLoadFont(INFO_FONT, 22);
  IDirectFBFont* text = DispLoadFont(INFO_FONT, 19);
  IDirectFBFont* model = DispLoadFont(INFO_FONT_LATIN, 20);
  IDirectFBFont* sheba = DispLoadFont(INFO_FONT_LATIN, 16);
  int H = 22;
  if (big) big->GetHeight(big, &H);
  DispCls();
  DispPicture(0, 0, 320, 216, Bmp_Info_2);
  DispSetFont(text);

  // The header line may be stored in the Iran System code page or as UTF-8; it is
  // cut to whole characters within what the visual-order text takes.
  char line[BIDI_MAX_CHARS + 1];
  ReadCfgFarsiText("RECEIPT.HEADER.LN2", 500, line, sizeof line);
  int y = H + 30;
  DispText(160, y, 145, H, 2, ToVisualText("تلفن:"), PANEL_INK, 0);
  DispText(15, y, 145, H, 0, ToVisualText(line), PANEL_INK, 0);

  char value[34];
  y = 2 * H + 40;
  memset(value, 0, sizeof value);
  GetCfgData("ACQS._1.HOST.TID", value, 10);
  DispText(160, y, 145, H, 2, ToVisualText("ترمینال:"), PANEL_INK, 0);
  DispText(15, y, 145, H, 0, value, PANEL_INK, 0);

  y = 3 * H + 45;
  memset(value, 0, sizeof value);
  GetCfgData("ACQS._1.HOST.MID", value, 20);
  DispText(160, y + 5, 145, H, 2, ToVisualText("پذیرنده:"), PANEL_INK, 0);
  DispText(15, y, 145, H, 0, value, PANEL_INK, 0);

  y = 4 * H + 55;
  DispText(160, y, 145, H, 2, ToVisualText(" دستگاه:"), PANEL_INK, 0);
  DispSetFont(model);
  DispText(15, y, 145, H, 0, DEVICE_MODEL, PANEL_INK, 0);

  // The account SHEBA.ACTIVE names; without it SHEBA._0.ID, which is not stored.
  DispSetFont(big);
  DispText(160, 5 * H + 65, 145, H, 2, ToVisualText(" شبا:"), PANEL_INK, 0);
  memset(value, 0, sizeof value);
  GetCfgData(ConfigPath("SHEBA._%d.ID", GetCfgInt("SHEBA.ACTIVE")), value, 33);
  DispSetFont(sheba);
  DispText(15, 5 * H + 60, 145, H, 0, value, PANEL_INK, 0);
  DispFlip();
}

void DrawSupportInfo(const char* callCenter, const char* buildLine) {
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

  y = 2 * H + 40;
  DispText(160, y, 145, H, 2, ToVisualText("امور مشتریان:"), PANEL_INK, 0);
  // A telephone number: drawn as it is, as the receipts print it.
  DispText(15, y, 145, H, 0, callCenter, PANEL_INK, 0);

  // The label is written as it shows: the colon on the left as beside the Farsi
  // labels.
  y = 3 * H + 45;
  DispSetFont(latin);
  DispText(160, y, 145, H, 2, ":PSP", PANEL_INK, 0);
  char value[501];
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.PSP", value, 500);
  Utf8CutToFit(value, BIDI_MAX_CHARS);
  DispSetFont(text);
  DispText(15, y, 145, H, 0, ToVisualText(value), PANEL_INK, 0);

  y = 4 * H + 55;
  DispText(160, y, 145, H, 2, ToVisualText("تاریخ -نسخه:"), PANEL_INK, 0);
  DispSetFont(version);
  DispText(15, y, 145, H, 0, buildLine, PANEL_INK, 0);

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
