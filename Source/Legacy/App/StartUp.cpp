// Start-up of the earlier release: its own order and the configuration self-check timer.
// The cash-register link's locks come before the master keys, the Wi-Fi module is
// powered before the second-copy exit, and the self-check timer starts with the others.
#include <stdio.h>
#include <stdlib.h>

#include "AppStartup.h"
#include "IdleLoop.h"
#include "PcPosLink.h"
#include "ReleaseName.h"
#include "Timers.h"
#include "WifiPower.h"

// Period of the configuration self-check of the idle pass.
#define SELF_CHECK_MS 1000u

void AppStartUp(int* argc, char*** argv) {
  StartUpTextLock();
  InitPcPosTcp();
  StartUpMasterKeys();
  int another = InitApplication(argc, argv);
  // A second copy powers the Wi-Fi module too before it leaves.
  WifiPowerOn();
  if (another == 1) exit(0);
  printf("%s starting\n", ReleaseName());
  StartUpConfig();
  StartUpDevices();
  StartUpQueueTimers();
  TimeoutStart(&m_timeoutCheckFileSystem, SELF_CHECK_MS);
  StartUpAdsTimer();
  StartUpFinish();
}
