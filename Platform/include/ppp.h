/* PPP link over the modem and the socket calls of the terminal platform's network
 * library. Results: 0 (or a count, or a descriptor) on success, a negative error on
 * failure: the negated errno of the socket call (-11 a receive or send time-out,
 * -111 refused, -32 the peer has gone), -1 an invalid argument. */
#ifndef QEL_PLATFORM_PPP_H
#define QEL_PLATFORM_PPP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* PPPCheck: the link is being set up. */
#define PPP_LINK_SETTING_UP (-1032)

/* Device numbers of the PPP calls: 4 the modem, 2 the wireless module. */
#define PPP_DEV_WIRELESS 2
#define PPP_DEV_MODEM 4

/* 0 or more: the link on device is up; PPP_LINK_SETTING_UP while it is being set up;
 * any other negative value: no link. */
int PPPCheck(int device);
/* Dials dial (access point or number) and logs in with user and password (auth:
 * the authentication kind, 1 PAP); waits up to timeoutSeconds. 0, or negative. */
int PPPLogin(int device, const char* dial, const char* user, const char* password, int auth, int timeoutSeconds);
int PPPLogout(int device);

/* An IPv4 socket address (16 bytes, the layout of the C library's sockaddr_in). */
typedef struct NetSockAddr {
  uint16_t family;  /* 2 */
  uint16_t port;    /* network byte order */
  uint32_t address; /* network byte order */
  uint8_t zero[8];
} NetSockAddr;

/* domain 2 (IPv4), type 1 (stream), protocol 0: a descriptor or negative. */
int NetSocket(int domain, int type, int protocol);
/* addr := ip (dotted decimal, no leading zeros) and port; -1 when ip is not an
 * address. */
int SockAddrset(NetSockAddr* addr, const char* ip, unsigned short port);
int NetConnect(int socket, const NetSockAddr* addr, int addrLength);
/* A count sent, or negative. */
int NetSend(int socket, const void* data, int length, int flags);
/* A count received, 0 when the peer closed, or negative (-11 time-out). */
int NetRecv(int socket, void* buffer, int size, int flags);
/* level 1 (socket), options 20 (receive time-out) and 21 (send time-out) take a
 * struct timeval; other options as the C library's setsockopt. */
int NetSetsockopt(int socket, int level, int option, const void* value, int length);
int NetClose(int socket);

#ifdef __cplusplus
}
#endif
#endif
