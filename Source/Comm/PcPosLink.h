// The TCP link to a cash register (PC-POS): a listener on every local address
// at TERMINAL.PCPOSPORT that keeps one client at a time and buffers what it
// sends, and the set-up at start-up: the locks of the link, SIGPIPE ignored so
// that a write to a socket the peer closed fails with EPIPE instead of ending
// the program, and an empty receive buffer.
#pragma once

// Bytes the receive buffer holds at most; while it is full the client is not
// read (its bytes wait in the socket, and the register's sends back up).
enum { PCPOS_RX_CAPACITY = 4096 };

// Initialises the locks, ignores SIGPIPE and empties the receive buffer.
void InitPcPosTcp(void);
// Sets SIGPIPE to be ignored (first call only).
void IgnoreSigPipe(void);

// Starts the link on TERMINAL.PCPOSPORT (1-65535): binds a listening socket
// and starts the accepting and the reading threads. 0 started (or already
// listening); -1 no socket; -2 a port outside 1-65535 or the bind failed.
int PcPosTcpStart(void);
// Stops the link: both threads are woken and joined, the listening and client
// sockets closed, the receive buffer emptied. Always 0.
int PcPosTcpStop(void);
// Bytes held in the receive buffer.
int PcPosRxAvailable(void);
// 0 while a client is connected, else -1.
int IsPcPosClientConnected(void);
// Moves up to capacity buffered bytes, oldest first, into dst: their count
// (0 when nothing is buffered or capacity is below 1).
int PcPosRxTake(unsigned char* dst, int capacity);
// Writes length bytes to the client: bytes written, -1 on a failed write, 0
// when no client is connected.
int TcpWriteBytes(const void* data, int length);
