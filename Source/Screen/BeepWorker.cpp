// Success melody worker: started detached, so no handle ever needs a join and a
// second approval can start a new melody while the first still plays.
#include "BeepWorker.h"

#include <stdio.h>

#include "MessageScreens.h"

WorkerThread ThreadBeep = WORKER_THREAD_INIT;

void BeepTranOK(void) { MsgBeep(MSG_TRANS_OK); }

void* ThreadBeepTranOK(void* arg) {
  (void)arg;
  printf("thread ok ");
  fflush(stdout);
  BeepTranOK();
  return NULL;
}

void StartThreadBeepTranOK(void) {
  pthread_mutex_lock(&ThreadBeep.lock);
  ThreadBeep.bStarted = 0;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (pthread_create(&ThreadBeep.hThread, &attr, ThreadBeepTranOK, NULL) == 0) ThreadBeep.bStarted = 1;
    pthread_attr_destroy(&attr);
  }
  pthread_mutex_unlock(&ThreadBeep.lock);
}
