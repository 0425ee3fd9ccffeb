// The idle pass of the earlier release: a configuration self-check every second.
// It takes the place of the duplicate-reversal check of the current release.
#include <string.h>

#include "CardIntake.h"
#include "ConfigBackup.h"
#include "IdleLoop.h"
#include "Timers.h"
#include "config.h"

#define SELF_CHECK_MS 1000u
// Identifiers this short, or more unlisted cards in a row than this, mean the
// store lost its configuration.
#define SHORTEST_BAD_TID 3
#define SHORTEST_BAD_MID 6
#define UNLISTED_CARDS_ALLOWED 2

// Once the timer has run out: the store is taken back to its backup (and the
// terminal reset) when the acquirer's terminal or merchant identifier is lost or
// cut short, or the card reader met three unlisted cards in a row. Nothing else
// runs meanwhile, so no write reaches the store between the copy and the reset.
static void ConfigSelfCheck(void) {
  if (!TimeoutExpired(&m_timeoutCheckFileSystem)) return;
  char mid[17], tid[10];
  memset(mid, 0, sizeof mid);
  memset(tid, 0, sizeof tid);
  GetCfgData("ACQS._1.HOST.MID", mid, sizeof mid - 1);
  GetCfgData("ACQS._1.HOST.TID", tid, sizeof tid - 1);
  // A restore that happens does not return; one without a backup changes nothing.
  if (strlen(tid) <= SHORTEST_BAD_TID || strlen(mid) <= SHORTEST_BAD_MID ||
      m_CounterOfResetMagnet > UNLISTED_CARDS_ALLOWED)
    RestoreInternalCfg();
  TimeoutStart(&m_timeoutCheckFileSystem, SELF_CHECK_MS);
}

void IdleLoopPass(void) {
  IdlePassBegin();
  ConfigSelfCheck();
  IdlePassRest();
}
