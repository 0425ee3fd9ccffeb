// Time-out timers and the suspend keep-alive.
//
// Timers are polled: a loop asks whether its timer has run out. The test uses the
// unsigned 32-bit difference between now and the start, so it stays right across
// the wrap of the tick (about every 49.7 days).
#include "Timers.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "sys.h"

TimeoutTimer m_timeoutReversVerify;
TimeoutTimer m_timeoutReboot;
TimeoutTimer m_timeoutads;
TimeoutTimer m_timeoutFarsiAll;
TimeoutTimer m_timeoutFarsiInput;
TimeoutTimer m_timeoutCheckFileSystem;
TimeoutTimer m_timeoutForceReversVerify;
TimeoutTimer m_timeoutQELTMS;
TimeoutTimer m_timeoutPinpad;

// Value handed to the keep-alive thread, passed on to the platform.
static const int kSuspendNotifyValue = 111;

static timer_t g_SuspendTimerId;

void TimeoutStart(TimeoutTimer* timer, uint32_t ms) {
  timer->ulStartTick = sysGetTimerCount();
  timer->ulDurationMs = ms;
}

int TimeoutExpired(const TimeoutTimer* timer) {
  uint32_t elapsed = sysGetTimerCount() - timer->ulStartTick;
  return elapsed > timer->ulDurationMs ? 1 : 0;
}

void TimeoutClear(TimeoutTimer* timer) {
  timer->ulStartTick = 0;
  timer->ulDurationMs = 0;
}

uint32_t PeriodMinutesToMs(int32_t minutes) {
  if (minutes <= 0) return 0;
  uint64_t ms = static_cast<uint64_t>(minutes) * 60000u;
  return ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

void timer_thread(union sigval value) { sys_delay_to_suspend(value.sival_int); }

int CreateSuspendTimer(void) {
  struct sigevent sev;
  memset(&sev, 0, sizeof sev);
  sev.sigev_value.sival_int = kSuspendNotifyValue;
  sev.sigev_notify = SIGEV_THREAD;
  sev.sigev_notify_function = timer_thread;
  int ret = timer_create(CLOCK_REALTIME, &sev, &g_SuspendTimerId);
  if (ret != 0) {
    perror("fail to timer_create");
    exit(ret);
  }
  return 0;
}

static int SetSuspendTimer(long firstNs, long periodSeconds, long periodNanoseconds) {
  struct itimerspec its;
  memset(&its, 0, sizeof its);
  its.it_value.tv_nsec = firstNs;
  its.it_interval.tv_sec = periodSeconds;
  its.it_interval.tv_nsec = periodNanoseconds;
  int ret = timer_settime(g_SuspendTimerId, 0, &its, NULL);
  if (ret != 0) {
    perror("fail to timer_settime");
    exit(ret);
  }
  return 0;
}

int StartSuspendTimer(long periodSeconds, long periodNanoseconds) {
  return SetSuspendTimer(10, periodSeconds, periodNanoseconds);
}

int StopSuspendTimer(void) { return SetSuspendTimer(0, 0, 0); }
