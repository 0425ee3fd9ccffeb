// The pad's busy test and the card reader's reopening (see PinpadIdle.h).
#include "PinpadIdle.h"

#include "Timers.h"
#include "mag.h"
#include "sys.h"

int IsPinpadIdle(void) { return TimeoutExpired(&m_timeoutPinpad); }

void ReopenMagReader(void) {
  magClose();
  sysDelayMs(1000);
  magOpen();
}
