// The TCP link state of the cash-register connection and its start-up set-up.
#include "PcPosLink.h"

#include <pthread.h>
#include <signal.h>

#include <vector>

namespace {

pthread_mutex_t g_ServerLock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_ClientLock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_BufferLock = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t g_SigPipeOnce = PTHREAD_ONCE_INIT;

// Listening and client sockets (-1 none), the running flag and the bytes
// received from the register.
int g_ServerSocket = -1;
int g_ClientSocket = -1;
int g_Running = 0;
std::vector<unsigned char> g_RxBuffer;

void IgnoreSigPipeOnce(void) {
  struct sigaction sa;
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGPIPE, &sa, NULL);
}

}  // namespace

void IgnoreSigPipe(void) { pthread_once(&g_SigPipeOnce, IgnoreSigPipeOnce); }

void InitPcPosTcp(void) {
  // The locks are initialised statically; taking each once here orders the
  // start-up before any link thread uses them.
  pthread_mutex_lock(&g_ServerLock);
  g_ServerSocket = -1;
  g_Running = 0;
  pthread_mutex_unlock(&g_ServerLock);
  pthread_mutex_lock(&g_ClientLock);
  g_ClientSocket = -1;
  pthread_mutex_unlock(&g_ClientLock);
  IgnoreSigPipe();
  pthread_mutex_lock(&g_BufferLock);
  g_RxBuffer.clear();
  pthread_mutex_unlock(&g_BufferLock);
}

int PcPosRxAvailable(void) {
  pthread_mutex_lock(&g_BufferLock);
  int n = (int)g_RxBuffer.size();
  pthread_mutex_unlock(&g_BufferLock);
  return n;
}
