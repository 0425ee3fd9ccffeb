// Start-up of the terminal application. The idle loop is not part of this
// program yet: after start-up it keeps the loading picture and waits for Esc;
// key '2' runs key injection, parameter download and the Sheba list.
#include <stdio.h>

#include "AppStartup.h"
#include "ConfigAccess.h"
#include "JournalMaintenance.h"
#include "LoadingScreen.h"
#include "MasterKeys.h"
#include "PcPosLink.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "Timers.h"
#include "TranObj.h"
#include "VisualText.h"
#include "keypad.h"

int main(int argc, char** argv) {
  InitTextMutex();
  if (LoadMasterKeys() != 0) fprintf(stderr, "%s: master keys missing from provisioning\n", ReleaseName());
  if (InitApplication(&argc, &argv) == 1) return 0;
  printf("%s starting\n", ReleaseName());
  LoadingScreen();

  OpenConfigStore();
  InitPcPosTcp();
  ClearTranObjects();
  Journal_Init();
  InitPrintCanvas();

  TimeoutStart(&m_timeoutReversVerify, 60000);
  TimeoutStart(&m_timeoutReboot, 86400000);
  TimeoutStart(&m_timeoutads, 2000);
  InitTraceNo();
  // A reversal left queued by an approval whose records were already written
  // (the program ended before it was removed) is never sent.
  if (Journal_GetCount(JOURNAL_REVERSAL) > 0 && CheckStaleReversal()) ClearReversal();
  fflush(stdout);

  for (int key = kbGetKeyMs(60000); key != KEY_ESC; key = kbGetKeyMs(60000)) {
    // Terminal management until the idle screen dispatches it.
    if (key == KEY_2) {
      KeyInjection();
      GetParam();
      GetSheba();
    }
  }
  return 0;
}
