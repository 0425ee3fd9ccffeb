/* Serial ports of the terminal platform, by logical port number 0 to 9.
 * Results: 0 success; 2 invalid port; 3 port closed; 254 invalid parameter;
 * 255 time-out (portRecv); 5 the port cannot deliver what it was sent. */
#ifndef QEL_PLATFORM_PORT_H
#define QEL_PLATFORM_PORT_H

#ifdef __cplusplus
extern "C" {
#endif

/* settings: "baud,data bits,parity,stop bits" such as "115200,8,n,1", optionally
 * followed by ",flow" (n, h or s). Opening an open port applies the settings again. */
int portOpen(int port, const char* settings);
int portClose(int port);
/* Sends length bytes of data. */
int portSends(int port, const void* data, int length);
/* Waits up to ms milliseconds for one received byte: 0 and *byte set, 255 when none
 * came in time. A wait of 0 or less only looks. */
int portRecv(int port, unsigned char* byte, int ms);
/* 1 when received data is waiting, 0 when none, else an error code. */
int portCheckRecvBuf(int port);

#ifdef __cplusplus
}
#endif
#endif
