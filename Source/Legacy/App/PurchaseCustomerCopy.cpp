// The earlier release prints the approved purchase's customer copy on a receipt worker thread.

#include <pthread.h>
#include <stddef.h>
#include <string.h>

#include "Dialogs.h"
#include "PrinterAccess.h"
#include "ResponseScreen.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "TransactionFlows.h"
#include "Workers.h"
#include "keypad.h"

// Legacy only: the receipt worker and its starter.
void* ThreadPrintTran(void* arg);
int StartPrintTranThread(uint8_t result);

// What the receipt worker prints from, all taken on the user-interface thread
// before the worker starts: the snapshot of the transaction (g_BkupTranObj_Temp),
// the copy kind and the exchange's result. The worker reads nothing the
// user-interface thread goes on changing (g_TranObj, Customer_Copy, m_ucRetComm).
struct PrintTranJob {
  uint8_t result;
  int merchantCopy;
};
static PrintTranJob s_PrintTranJob;

// Set once the worker's paper wait is over: until then the printer message owns
// the screen and the keys, so the user-interface thread shows nothing.
static pthread_mutex_t s_ReadyLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t s_ReadyCond = PTHREAD_COND_INITIALIZER;
static int s_PrinterPassed = 1;

static void SetPrinterPassed(int passed) {
  pthread_mutex_lock(&s_ReadyLock);
  s_PrinterPassed = passed;
  pthread_cond_broadcast(&s_ReadyCond);
  pthread_mutex_unlock(&s_ReadyLock);
}

static void PrinterPassed(void) { SetPrinterPassed(1); }

static void WaitPrinterPassed(void) {
  pthread_mutex_lock(&s_ReadyLock);
  while (!s_PrinterPassed) pthread_cond_wait(&s_ReadyCond, &s_ReadyLock);
  pthread_mutex_unlock(&s_ReadyLock);
}

void* ThreadPrintTran(void* arg) {
  const PrintTranJob* job = (const PrintTranJob*)arg;
  PrintTransReceiptCopy(&g_BkupTranObj_Temp, job->result, job->merchantCopy, PrinterPassed);
  // Also when the copy ended before its paper wait: nobody waits for ever.
  PrinterPassed();
  return NULL;
}

// Starts the receipt worker on a snapshot of g_TranObj. When no thread can be
// created the copy is printed here, so it is never lost. 0 started, -1 printed
// on this thread.
int StartPrintTranThread(uint8_t result) {
  // The snapshot and the job are written only while no receipt worker reads them.
  JoinWorker(&ThreadPrintTransaction);
  memset(&g_BkupTranObj_Temp, 0, sizeof g_BkupTranObj_Temp);
  memcpy(&g_BkupTranObj_Temp, &g_TranObj, sizeof g_BkupTranObj_Temp);
  // A receipt prints neither track 2 nor the PIN block: the snapshot keeps no
  // copy of them.
  memset(g_BkupTranObj_Temp.IsoFields.szTrack2, 0, sizeof g_BkupTranObj_Temp.IsoFields.szTrack2);
  memset(g_BkupTranObj_Temp.IsoFields.ucPinBlock, 0, sizeof g_BkupTranObj_Temp.IsoFields.ucPinBlock);
  memset(g_BkupTranObj_Temp.ucPinBlockCopy, 0, sizeof g_BkupTranObj_Temp.ucPinBlockCopy);
  s_PrintTranJob.result = result;
  s_PrintTranJob.merchantCopy = Customer_Copy == 1;
  SetPrinterPassed(0);
  if (StartWorker(&ThreadPrintTransaction, ThreadPrintTran, &s_PrintTranJob) == 0) return 0;
  SetPrinterPassed(1);
  PrintTransReceiptCopy(&g_BkupTranObj_Temp, s_PrintTranJob.result, s_PrintTranJob.merchantCopy, NULL);
  return -1;
}

void PurchaseCustomerCopy(int printFirst, uint8_t result) {
  if (printFirst) {
    DisplayResponse();
    g_TranObj.bRespRecv = 1;
    StartPrintTranThread(result);
  } else {
    kbFlush();
    if (UiShowConfirmPicture(NULL, 1, 4) == 1) StartPrintTranThread(result);
  }
  WaitPrinterPassed();
}
