// Short fire-and-forget workers beside the success melody (Screen/BeepWorker.h):
// the response screen drawn on a thread of its own and the PIN-pad beep. Both are
// created detached: each start replaces the record's handle, and nothing joins it.
#pragma once

#include "WorkerThread.h"

extern WorkerThread ThreadDisplayRespCode;
extern WorkerThread ThreadPinPad;

// Start the worker; the started flag is set when the thread was created. Neither
// waits for the thread.
void StartThreadDisplayResp(void);
void StartThreadBeepPinpad(void);
// Thread bodies: DisplayResponse, and a 2580 Hz beep of 500 ms. Both return 0.
void* ThreadDisplayResp(void* arg);
void* ThreadBeepPinpad(void* arg);

// Size of the buffer the text fix-up works in, terminator included.
#define SPLIT_F2_BUFFER_SIZE 555
// Replaces, in place, every byte 0xF2 of the NUL-terminated text by 0x91 0xF3. The
// text lives in a buffer of SPLIT_F2_BUFFER_SIZE bytes: a replacement that would
// not fit with its terminator is not made, and the text stays terminated. Returns
// the number of bytes replaced.
int SplitF2InPlace(char* text);
