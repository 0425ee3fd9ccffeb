// The program's start-up steps that the kit screens rely on.
#include "LoadingScreen.h"
#include "VisualText.h"
#include "kit_driver.h"

void KitDriverStartUp() {
  InitTextMutex();
  LoadingScreen();
}
