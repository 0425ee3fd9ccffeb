// The older starters of the connection worker and the disconnect worker.
#include "LinkWorkers.h"

#include <string.h>
#include <strings.h>

#include "Connection.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "sys.h"

WorkerThread ThreadDCNetwork = WORKER_THREAD_INIT;

int StartPreDialDialGprs(void) {
  char media[12];
  memset(media, 0, sizeof media);
  GetCfgData("TRANSACTION.MEDIA", media, sizeof media);
  if (strcmp(media, "DIAL") != 0 && strcmp(media, "GPRS") != 0) return 0;
  StartWorker(&ThreadPredial, DoPreDial, NULL);
  sysDelayMs(200);
  return 0;
}

int StartPreDial2(void) { return StartPreDial(); }

int StartDCNetworkThread(void) { return StartWorker(&ThreadDCNetwork, DoDCNetwork, NULL); }

void WaitDCNetworkThread(void) { JoinWorker(&ThreadDCNetwork); }

int DisconnectLink(void) {
  int r = Comms_Disconnect();
  g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
  return r;
}

void* DoDCNetwork(void* arg) {
  (void)arg;
  char media[12];
  memset(media, 0, sizeof media);
  GetCfgData("TRANSACTION.MEDIA", media, sizeof media);
  // A GPRS link stays up between transactions: it keeps its medium, so the next
  // exchange knows the link is there.
  if (bIsRelease || strcasecmp(media, "GPRS") != 0) DisconnectLink();
  bIsThreadIsAlive = 0;
  return NULL;
}
