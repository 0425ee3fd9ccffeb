// Response-screen and PIN-pad beep workers, and the 0xF2 text fix-up.
#include "DisplayWorkers.h"

#include <string.h>

#include "ResponseScreen.h"
#include "keypad.h"

WorkerThread ThreadDisplayRespCode = WORKER_THREAD_INIT;
WorkerThread ThreadPinPad = WORKER_THREAD_INIT;

namespace {

// Clears the started flag and creates the body detached, setting the flag when
// the thread was made.
void StartDetached(WorkerThread* worker, void* (*body)(void*)) {
  pthread_mutex_lock(&worker->lock);
  worker->bStarted = 0;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (pthread_create(&worker->hThread, &attr, body, NULL) == 0) worker->bStarted = 1;
    pthread_attr_destroy(&attr);
  }
  pthread_mutex_unlock(&worker->lock);
}

}  // namespace

void* ThreadDisplayResp(void* arg) {
  (void)arg;
  DisplayResponse();
  return NULL;
}

void* ThreadBeepPinpad(void* arg) {
  (void)arg;
  beep(2580, 500);
  return NULL;
}

void StartThreadDisplayResp(void) { StartDetached(&ThreadDisplayRespCode, ThreadDisplayResp); }

void StartThreadBeepPinpad(void) { StartDetached(&ThreadPinPad, ThreadBeepPinpad); }

int SplitF2InPlace(char* text) {
  if (text == NULL) return 0;
  size_t len = strnlen(text, SPLIT_F2_BUFFER_SIZE - 1);
  text[len] = '\0';
  int replaced = 0;
  for (size_t i = 0; i < len; i++) {
    if ((unsigned char)text[i] != 0xF2) continue;
    // One byte more: it must still fit with the terminator.
    if (len + 1 > SPLIT_F2_BUFFER_SIZE - 1) break;
    memmove(text + i + 2, text + i + 1, len - i);  // the rest and its terminator
    text[i] = (char)0x91;
    text[i + 1] = (char)0xF3;
    len++;
    i++;
    replaced++;
  }
  return replaced;
}
