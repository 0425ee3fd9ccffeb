// Record of a short-lived worker thread: its handle, the lock held while it is
// started or joined, and whether it was started (and not yet joined).
#pragma once

#include <pthread.h>
#include <stdint.h>

typedef struct WorkerThread {
  pthread_t hThread;
  pthread_mutex_t lock;
  uint8_t bStarted;
} WorkerThread;

#define WORKER_THREAD_INIT \
  { 0, PTHREAD_MUTEX_INITIALIZER, 0 }
