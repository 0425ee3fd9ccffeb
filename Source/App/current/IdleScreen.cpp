// Release twin: see Source/Legacy
// The idle screen of this release: on the first picture the call centre and the
// terminal name in koodakbd 18.
#include "IdleScreen.h"

#include <string.h>

#include <mutex>

#include "FarsiShape.h"
#include "IdleLoop.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "config.h"

#define IDLE_FONT "../fonts/koodakbd.ttf"
#define TERMINAL_NAME_BYTES 40
#define CALL_CENTER_BYTES 30

void IdleScreen(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IdleBackdrop();

  char name[TERMINAL_NAME_BYTES * 3 + 1];
  ReadCfgFarsiText("TERMINAL.NAME", TERMINAL_NAME_BYTES, name, sizeof name);
  char callCenter[CALL_CENTER_BYTES + 1];
  memset(callCenter, 0, sizeof callCenter);
  GetCfgData("RECEIPT.HEADER.CALLCENTER", callCenter, CALL_CENTER_BYTES);

  if (m_nIdlePicture == 0 && name[0] != 0) {
    IDirectFBFont* font18 = DispLoadFont(IDLE_FONT, 18);
    DispSetFont(font18);
    int h18 = 0;
    if (font18 != NULL) font18->GetHeight(font18, &h18);
    DispText(50, 164, 180, h18, 0, ToVisualText(callCenter), 2, 3);
    DispText(20, h18 + 117, 230, h18, 1, ToVisualText(name), 2, 3);
  }
  DispFlip();
}
