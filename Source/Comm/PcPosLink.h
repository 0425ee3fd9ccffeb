// The state of the TCP link to a cash register (PC-POS) and its set-up at
// start-up: the locks of the link, SIGPIPE ignored so that a write to a socket
// the peer closed fails with EPIPE instead of ending the program, and an empty
// receive buffer.
#pragma once

// Initialises the locks, ignores SIGPIPE and empties the receive buffer.
void InitPcPosTcp(void);
// Sets SIGPIPE to be ignored (first call only).
void IgnoreSigPipe(void);
// Bytes held in the receive buffer.
int PcPosRxAvailable(void);
