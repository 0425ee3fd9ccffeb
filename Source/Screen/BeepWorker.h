// The success melody of an approved transaction, played on a short detached
// thread while the user-interface thread draws the approved-transaction screen.
#pragma once

#include "WorkerThread.h"

extern WorkerThread ThreadBeep;

// The success melody itself, on the calling thread: 4000, 3000, 4000, 3000 Hz,
// 140 ms each (the tones of the approved-transaction message, MSG_TRANS_OK).
void BeepTranOK(void);
// Starts the melody thread; does not wait for it.
void StartThreadBeepTranOK(void);
// Thread body: "thread ok " on standard output, then BeepTranOK. Returns 0.
void* ThreadBeepTranOK(void* arg);
