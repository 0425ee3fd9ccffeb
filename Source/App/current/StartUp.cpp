// Release twin: see Source/Legacy
// Start-up of the terminal, in this release's order: keys, platform, store,
// links, devices, timers, first screen.
#include <stdio.h>
#include <stdlib.h>

#include "AppStartup.h"
#include "IdleLoop.h"
#include "PcPosLink.h"
#include "ReleaseName.h"
#include "WifiPower.h"

void AppStartUp(int* argc, char*** argv) {
  StartUpTextLock();
  StartUpMasterKeys();
  if (InitApplication(argc, argv) == 1) exit(0);
  printf("%s starting\n", ReleaseName());
  StartUpConfig();
  InitPcPosTcp();
  WifiPowerOn();
  StartUpDevices();
  StartUpTimers();
  StartUpFinish();
}
