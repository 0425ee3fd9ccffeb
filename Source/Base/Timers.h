// Time-out timers on the platform's millisecond tick, and the keep-alive timer
// that stops the terminal from suspending during a long download.
#pragma once

#include <signal.h>
#include <stdint.h>

typedef struct TimeoutTimer {
  uint32_t ulStartTick;
  uint32_t ulDurationMs;
} TimeoutTimer;

extern TimeoutTimer m_timeoutReversVerify;
extern TimeoutTimer m_timeoutReboot;
extern TimeoutTimer m_timeoutads;
extern TimeoutTimer m_timeoutFarsiAll;
extern TimeoutTimer m_timeoutFarsiInput;
extern TimeoutTimer m_timeoutCheckFileSystem;
extern TimeoutTimer m_timeoutForceReversVerify;
extern TimeoutTimer m_timeoutQELTMS;
extern TimeoutTimer m_timeoutPinpad;

void TimeoutStart(TimeoutTimer* timer, uint32_t ms);
// 1 once more than the duration has passed since the start (modulo 2^32), else 0.
int TimeoutExpired(const TimeoutTimer* timer);
void TimeoutClear(TimeoutTimer* timer);

// Minutes of a period setting as milliseconds, saturating at the tick's range.
uint32_t PeriodMinutesToMs(int32_t minutes);

// The suspend keep-alive. Each exits the process when the system refuses.
int CreateSuspendTimer(void);
int StartSuspendTimer(long periodSeconds, long periodNanoseconds);
int StopSuspendTimer(void);
void timer_thread(union sigval value);
