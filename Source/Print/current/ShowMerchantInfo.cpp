// The merchant information screen of this release: the telephone line (receipt
// header line 2), terminal and merchant numbers, the device model and the Sheba
// number of the active account, over Info_2.png.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "FarsiShape.h"
#include "InfoScreens.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"

#define INFO_FONT "../fonts/koodakbd.ttf"
#define INFO_FONT_LATIN "../fonts/courbd.ttf"
#define Bmp_Info_2 "../images/Info_2.png"
#define DEVICE_MODEL "TELMAR5390"
// The texts are black (colour index 1) on the light panel of the picture,
// whatever colour the screen before left current.
#define PANEL_INK 1

static void DrawMerchantInfo(void) {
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

void ShowMerchantInfo(void) {
  DrawMerchantInfo();
  kbGetKeyMs(MERCHANT_INFO_WAIT_MS);
}
