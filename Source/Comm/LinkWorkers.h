// The older starters of the connection worker, the disconnect worker and the
// plain disconnect: the connection worker for dial-up and GPRS without the
// pre-dial setting, and a worker that drops the link unless GPRS may stay up.
#pragma once

#include "WorkerThread.h"

// The worker record of DoDCNetwork.
extern WorkerThread ThreadDCNetwork;

// As StartPreDial, for TRANSACTION.MEDIA "DIAL" or "GPRS" only and whatever
// TRANSACTION.PREDIAL says: starts DoPreDial and sleeps 200 ms. Returns 0.
int StartPreDialDialGprs(void);
// The second entry of the connection worker: StartPreDial.
int StartPreDial2(void);

// Starts DoDCNetwork on ThreadDCNetwork (a worker still held is joined first):
// 0 started, -1 not. WaitDCNetworkThread joins it.
int StartDCNetworkThread(void);
void WaitDCNetworkThread(void);
// Drops the link when bIsRelease is set or TRANSACTION.MEDIA is not "GPRS" (the
// connection record then reads no link, COMMS_MEDIA_NONE); a GPRS link kept up
// keeps its medium. Clears bIsThreadIsAlive either way.
void* DoDCNetwork(void* arg);
// Comms_Disconnect; the connection record reads no link. Its result.
int DisconnectLink(void);
