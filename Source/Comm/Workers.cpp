// The worker threads of a transaction and their start and join.
#include "Workers.h"

#include <stdio.h>
#include <string.h>

#include "Connection.h"
#include "MessageScreens.h"
#include "PrePrintHeader.h"
#include "StoreForward.h"
#include "TransReceipt.h"
#include "config.h"
#include "sys.h"

WorkerThread ThreadPredial = WORKER_THREAD_INIT;
WorkerThread ThreadPendingTrx = WORKER_THREAD_INIT;
WorkerThread ThreadPreprint = WORKER_THREAD_INIT;
WorkerThread ThreadPrintTransaction = WORKER_THREAD_INIT;

std::atomic<int> bIsThreadIsAlive{0};
uint8_t m_ucRetComm = 0;

WorkerCreateFn g_WorkerCreate = pthread_create;

TranObj g_PendingTranObj;
TranObj g_PreprintTranObj;

// Joins the worker of a record whose lock the caller holds.
static void JoinLocked(WorkerThread* worker) {
  if (worker->bStarted) {
    pthread_join(worker->hThread, NULL);
    worker->bStarted = 0;
  }
}

int StartWorker(WorkerThread* worker, void* (*body)(void*), void* arg) {
  pthread_mutex_lock(&worker->lock);
  // A record still holding a worker is joined first, so no thread is lost.
  JoinLocked(worker);
  int ok = g_WorkerCreate(&worker->hThread, NULL, body, arg) == 0;
  worker->bStarted = ok ? 1 : 0;
  pthread_mutex_unlock(&worker->lock);
  return ok ? 0 : -1;
}

void JoinWorker(WorkerThread* worker) {
  pthread_mutex_lock(&worker->lock);
  JoinLocked(worker);
  pthread_mutex_unlock(&worker->lock);
}

// 1 when TRANSACTION.MEDIA is exactly one of the pre-dial media and
// TRANSACTION.PREDIAL begins with 'Y'.
static int IsPreDialOn(void) {
  char media[12], predial[12];
  memset(media, 0, sizeof media);
  memset(predial, 0, sizeof predial);
  GetCfgData("TRANSACTION.MEDIA", media, sizeof media);
  GetCfgData("TRANSACTION.PREDIAL", predial, sizeof predial);
  int known = strcmp(media, "DIAL") == 0 || strcmp(media, "GPRS") == 0 || strcmp(media, "IP") == 0;
  return known && predial[0] == 'Y';
}

static int StartPreDialWith(void* (*body)(void*)) {
  if (!IsPreDialOn()) return 0;
  StartWorker(&ThreadPredial, body, NULL);
  sysDelayMs(200);
  return 0;
}

int StartPreDial(void) { return StartPreDialWith(DoPreDial); }
int StartPreDialTMS(void) { return StartPreDialWith(DoPreDial_ZORVA_TMS); }

void* DoPreDial(void* arg) {
  (void)arg;
  ConnectToHost(1);
  return NULL;
}

void* DoPreDial_ZORVA_TMS(void* arg) {
  (void)arg;
  char media[12];
  memset(media, 0, sizeof media);
  GetCfgData("TRANSACTION.MEDIA", media, sizeof media);
  ConnectToHost(strcmp(media, "IP") == 0 ? 1 : 0);
  return NULL;
}

void WaitPredialThread(void) { JoinWorker(&ThreadPredial); }

int StartPendingTransThread(void) { return StartWorker(&ThreadPendingTrx, ThreadSendPendingTrans, NULL); }

// Sends the first queued advice from the worker's own record: g_TranObj stays
// with the user-interface thread, which prints the receipt from it meanwhile.
void* ThreadSendPendingTrans(void* arg) {
  (void)arg;
  bIsThreadIsAlive = 1;
  VerifyTranProcWith(&g_PendingTranObj, 0);
  bIsThreadIsAlive = 0;
  return NULL;
}

void WaitPendingTransThread(void) {
  UiShowMessage(MSG_WAITING, NULL, NULL, NULL, 0);
  JoinWorker(&ThreadPendingTrx);
}

int StartPreprintThread(void) {
  char first[2] = {0, 0};
  GetCfgData("TERMINAL.FIRSTPRINT", first, sizeof first);
  if (first[0] != '1') return 0;
  // The copy is written only while no pre-print worker reads it.
  JoinWorker(&ThreadPreprint);
  memcpy(&g_PreprintTranObj, &g_TranObj, sizeof g_PreprintTranObj);
  return StartWorker(&ThreadPreprint, ThreadPreprintFunc, &g_PreprintTranObj);
}

void* ThreadPreprintFunc(void* arg) {
  sysDelayMs(1);
  PrePrintCustomerHeader((const TranObj*)arg);
  return NULL;
}

void WaitPreprintThread(void) { JoinWorker(&ThreadPreprint); }

void WaitForPrintOK(void) {
  WorkerThread* worker = &ThreadPrintTransaction;
  pthread_mutex_lock(&worker->lock);
  if (worker->bStarted) {
    UiShowMessage(MSG_WAITING_PRINT, NULL, NULL, NULL, 0);
    pthread_join(worker->hThread, NULL);
  }
  worker->bStarted = 0;
  pthread_mutex_unlock(&worker->lock);
}

void PrintTranReceipt(void) { PrintTransReceipt(m_ucRetComm); }
