// Short-lived worker threads of a transaction: the connection worker (connects to
// the host while the card holder types), the pending-transaction worker (sends the
// queued advice of an approval while the receipt prints) and the receipt-header
// pre-print worker. Each worker has a WorkerThread record; every starter first
// joins a worker the record still holds, so no thread is ever left unjoined.
#pragma once

#include <stdint.h>
#include <atomic>

#include "TranObj.h"
#include "WorkerThread.h"

extern WorkerThread ThreadPredial;           // DoPreDial / DoPreDial_ZORVA_TMS
extern WorkerThread ThreadPendingTrx;        // ThreadSendPendingTrans
extern WorkerThread ThreadPreprint;          // ThreadPreprintFunc
extern WorkerThread ThreadPrintTransaction;  // the legacy receipt worker

// 1 while ThreadSendPendingTrans runs (the exchange then draws no pictures); the
// idle loop clears it at the start of every pass.
extern std::atomic<int> bIsThreadIsAlive;
// Communication result handed to the receipt printer by PrintTranReceipt.
extern uint8_t m_ucRetComm;

// The record the pending-transaction worker sends its advice from. It is its own
// copy, so the user-interface thread keeps g_TranObj to itself meanwhile.
extern TranObj g_PendingTranObj;
// The record the pre-print worker prints the header from: a copy of g_TranObj
// taken when the worker starts.
extern TranObj g_PreprintTranObj;

// Connection worker: when TRANSACTION.MEDIA is exactly "DIAL", "GPRS" or "IP" and
// TRANSACTION.PREDIAL begins with 'Y', starts DoPreDial (DoPreDial_ZORVA_TMS)
// and sleeps 200 ms; otherwise does nothing. Returns 0.
int StartPreDial(void);
int StartPreDialTMS(void);
// Worker bodies: ConnectToHost(1); ConnectToHost(1 on "IP", else 0).
void* DoPreDial(void* arg);
void* DoPreDial_ZORVA_TMS(void* arg);
// Joins the connection worker when one was started (every exchange calls it).
void WaitPredialThread(void);

// Pending-transaction worker: sends the first queued advice from g_PendingTranObj.
int StartPendingTransThread(void);
void* ThreadSendPendingTrans(void* arg);
// Shows message kind 9, then joins the worker when one was started.
void WaitPendingTransThread(void);

// Header pre-print worker: starts only when TERMINAL.FIRSTPRINT begins with '1';
// prints the customer header of a copy of g_TranObj (PrePrintCustomerHeader).
int StartPreprintThread(void);
void* ThreadPreprintFunc(void* arg);
// Joins the pre-print worker when one was started; the online procedure calls it
// before it returns, so the printer canvas is free for the receipt.
void WaitPreprintThread(void);

// Joins the legacy receipt worker, showing message kind 16 while it waits.
void WaitForPrintOK(void);
// Prints the receipt of g_TranObj on the calling thread with m_ucRetComm.
void PrintTranReceipt(void);

// Generic start and join of a worker record. Start joins a worker the record
// still holds first; 0 started, -1 when the thread could not be created.
int StartWorker(WorkerThread* worker, void* (*body)(void*), void* arg);
void JoinWorker(WorkerThread* worker);

// Test seam: the thread creation StartWorker uses (pthread_create).
typedef int (*WorkerCreateFn)(pthread_t* thread, const pthread_attr_t* attr, void* (*body)(void*), void* arg);
extern WorkerCreateFn g_WorkerCreate;
