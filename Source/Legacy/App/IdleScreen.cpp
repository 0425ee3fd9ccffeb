// The earlier release draws no call centre and the terminal name in koodakbd 20 on the first picture.
#include "IdleScreen.h"

#include <mutex>

#include "FarsiShape.h"
#include "IdleLoop.h"
#include "QELUIDisplay.h"
#include "VisualText.h"

#define IDLE_FONT "../fonts/koodakbd.ttf"
#define TERMINAL_NAME_BYTES 500

void IdleScreen(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IdleBackdrop();

  // 500 bytes of the store are read; the name drawn is cut back to whole
  // characters within what a visual-order text takes.
  char name[BIDI_MAX_BYTES + 1];
  ReadCfgFarsiText("TERMINAL.NAME", TERMINAL_NAME_BYTES, name, sizeof name);
  if (m_nIdlePicture == 0 && name[0] != 0) {
    IDirectFBFont* font20 = DispLoadFont(IDLE_FONT, 20);
    DispSetFont(font20);
    int h20 = 0;
    if (font20 != NULL) font20->GetHeight(font20, &h20);
    DispText(100, h20 + 115, 145, h20, 1, ToVisualText(name), 2, 3);
  }
  DispFlip();
}
