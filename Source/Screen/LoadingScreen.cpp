// The loading picture shown first after power-up. It also gives the display
// object its font, size and colours, which every later screen relies on.
#include "LoadingScreen.h"

#include "QELUIDisplay.h"

#define Bmp_Display_Loading "../images/Loading.png"

void LoadingScreen(void) {
  DispInit();
  DispSetFont(DispLoadFont("../fonts/koodakbd.ttf", 26));
  int w = 0, h = 0;
  DispGetSize(&w, &h);
  DispSetBgColor(12);
  DispSetFgColor(2);
  DispCls();
  DispPicture(0, 0, 320, 216, Bmp_Display_Loading);
  DispFlip();
}
