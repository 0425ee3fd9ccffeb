// The program's start-up steps that the kit screens rely on.
#include "LoadingScreen.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "VisualText.h"
#include "kit_driver.h"

void KitDriverStartUp() {
  InitTextMutex();
  LoadingScreen();
  Journal_Init();
  InitPrintCanvas();
}
