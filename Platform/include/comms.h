/* Host communication layer of the terminal platform: one link to the payment host
 * at a time, opened from a connection record, carrying whole request and reply
 * packets.
 *
 * Media. The record's medium (COMMS_MEDIA_*) selects dial-up, Ethernet, GPRS or
 * Wi-Fi; the host address, port and time-outs come from the record. With the TLS
 * flag the link is TLS, and it opens only when the server's certificate verifies
 * against the CA certificates of the key entry szKeyName names and the
 * certificate names the host of szHostIp (its IP address, or its DNS name).
 * A key entry that does not exist or cannot be read fails the connect with
 * COMMS_ERR_TLS_SETUP, a certificate or host that does not verify with
 * COMMS_ERR_TLS.
 *
 * Framing. On the media IP, GPRS and Wi-Fi the application puts a 2-byte
 * big-endian length in front of each request itself, and Comms_Recv returns the
 * reply with its 2-byte length in front, as it came. On dial-up the platform
 * delimits each packet itself, so the application sees bare packets there.
 *
 * Time-outs are in seconds, as the configuration holds them; 0 means the default
 * of 60 seconds. All calls are serialised; they may be made from any thread.
 *
 * How the PC stands in for each medium: Platform/pc/README.md.
 */
#ifndef QEL_PLATFORM_COMMS_H
#define QEL_PLATFORM_COMMS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Media of the connection record (ucMedia). */
enum {
  COMMS_MEDIA_DIAL = 2,     /* dial-up: the platform frames each packet */
  COMMS_MEDIA_IP = 4,       /* Ethernet */
  COMMS_MEDIA_TMS_GPRS = 8, /* GPRS, as the terminal management download names it */
  COMMS_MEDIA_GPRS = 16,    /* GPRS */
  COMMS_MEDIA_WIFI = 32,    /* Wi-Fi */
  COMMS_MEDIA_NONE = 255    /* no link open */
};

/* Connection record handed whole to Comms_Connect (420 bytes; every byte not
 * named below is 0). The platform reads it and never writes it. */
typedef struct CommTxnParams {
  uint8_t ucMedia;           /*   0: COMMS_MEDIA_*; 255 when no link is open */
  uint8_t aucReserved1[3];   /*   1 */
  uint32_t nConnectTimeout;  /*   4: seconds to connect (TCP and TLS handshake) */
  uint32_t nRecvTimeout;     /*   8: seconds to wait for a whole reply */
  char szDialString[65];     /*  12: dial-up: prefix and number */
  char szHostIp[65];         /*  77: host address: IPv4/IPv6 text or host name */
  uint8_t aucReserved2[2];   /* 142 */
  uint32_t nHostPort;        /* 144: TCP port, 1 to 65535 */
  uint8_t bSsl;              /* 148: 1: TLS */
  uint8_t aucReserved3[3];   /* 149 */
  uint32_t nMode;            /* 152: the application sets 2 */
  char szKeyName[65];        /* 156: TLS key entry: names the CA certificates */
  uint8_t ucReserved221;     /* 221: the application sets 0 */
  uint8_t aucReserved4[198]; /* 222 */
} CommTxnParams;

/* Modem parameter record of Comms_SetModemParameter (36 bytes): the dial-up
 * modem's settings. */
typedef struct CommModemParams {
  int32_t nWord0;          /*  0: the application sets 1 */
  int32_t nDialSpeed;      /*  4: 1200, 2400, 4800, 7200 or 9600 */
  int32_t nWord8;          /*  8: 0 */
  int32_t nWord12;         /* 12: 1 */
  int32_t nConnectTimeout; /* 16: seconds */
  int32_t nWord20;         /* 20: 60 */
  int32_t nWord24;         /* 24: 1 */
  int32_t nWord28;         /* 28: 97 */
  uint8_t ucByte32;        /* 32 */
  uint8_t ucByte33;        /* 33 */
  uint8_t ucByte34;        /* 34: 14 */
  uint8_t ucByte35;        /* 35 */
} CommModemParams;

#ifdef __cplusplus
#define QEL_COMMS_ASSERT(c, m) static_assert(c, m)
#else
#define QEL_COMMS_ASSERT(c, m) _Static_assert(c, m)
#endif
QEL_COMMS_ASSERT(offsetof(CommTxnParams, ucMedia) == 0, "ucMedia");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, nConnectTimeout) == 4, "nConnectTimeout");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, nRecvTimeout) == 8, "nRecvTimeout");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, szDialString) == 12, "szDialString");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, szHostIp) == 77, "szHostIp");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, nHostPort) == 144, "nHostPort");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, bSsl) == 148, "bSsl");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, nMode) == 152, "nMode");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, szKeyName) == 156, "szKeyName");
QEL_COMMS_ASSERT(offsetof(CommTxnParams, ucReserved221) == 221, "byte 221");
QEL_COMMS_ASSERT(sizeof(CommTxnParams) == 420, "connection record size");
QEL_COMMS_ASSERT(offsetof(CommModemParams, nDialSpeed) == 4, "dial speed");
QEL_COMMS_ASSERT(offsetof(CommModemParams, nConnectTimeout) == 16, "modem connect time-out");
QEL_COMMS_ASSERT(offsetof(CommModemParams, nWord28) == 28, "modem word 28");
QEL_COMMS_ASSERT(offsetof(CommModemParams, ucByte34) == 34, "modem byte 34");
QEL_COMMS_ASSERT(sizeof(CommModemParams) == 36, "modem record size");
#undef QEL_COMMS_ASSERT

/* Results of Comms_Connect and Comms_Recv (negative). */
enum {
  COMMS_OK = 0,
  COMMS_ERR_PARAM = -1,     /* no record or buffer, empty host, port out of range */
  COMMS_ERR_MEDIUM = -2,    /* ucMedia is none of the media above */
  COMMS_ERR_NO_LINK = -3,   /* Comms_Recv with no link open */
  COMMS_ERR_TIMEOUT = -4,   /* connect time-out; reply stalled part-way */
  COMMS_ERR_LINK = -5,      /* refused, unreachable, reset, or closed by the host */
  COMMS_ERR_TOO_BIG = -6,   /* the reply's declared length exceeds the buffer */
  COMMS_ERR_TLS_SETUP = -7, /* bad key name; its CA certificates missing or unreadable */
  COMMS_ERR_TLS = -8,       /* handshake failed: certificate or host name not verified */
  COMMS_ERR_RESOLVE = -9    /* the host name does not resolve */
};

/* Send status of Comms_Send (an unsigned byte). 246 and 251 mean that nothing
 * of the packet left the terminal; 250 that part or all of it may have reached
 * the host. */
enum {
  COMMS_SENT = 0,
  COMMS_SEND_BAD_ARG = 1,     /* no data, length 0, or over 65535 on dial-up */
  COMMS_SEND_LINK_DOWN = 246, /* the link broke before any byte was written */
  COMMS_SEND_BROKEN = 250,    /* the link broke or stalled part-way through */
  COMMS_SEND_NO_LINK = 251    /* no link open (never opened, failed, or closed) */
};

/* Brings the layer up with the GPRS access point name (recorded; may be NULL or
 * empty). Closes a link left open. Returns 0. */
int Comms_Initialize(const char* apn);

/* Closes any open link and forgets the access point name and the kept TLS
 * sessions. Returns 0. */
int Comms_Deinitialize(void);

/* Records the dial-up modem parameters. 0, or COMMS_ERR_PARAM for NULL. */
int Comms_SetModemParameter(const CommModemParams* params);

/* Opens the link the record describes, closing any link open before; mode is
 * the application's wait flag (1, or its show-wait flag on IP). The call returns
 * within the connect time-out: COMMS_OK when connected, else a negative
 * COMMS_ERR_*; on failure no link is open. */
int Comms_Connect(int mode, const CommTxnParams* params);

/* Sends length bytes as one packet, waiting at most the connect time-out for the
 * host to take it. Returns a send status (COMMS_SENT ...). A failure other than
 * COMMS_SEND_BAD_ARG closes the link. */
unsigned char Comms_Send(const void* data, int length);

/* Waits up to the receive time-out for one whole reply and copies it into buf:
 * with its 2-byte length in front on IP, GPRS and Wi-Fi, bare on dial-up (see
 * above). Returns the byte count copied. 0 when nothing arrived within the
 * time-out (or an empty packet on dial-up); the link stays open. Otherwise a
 * negative COMMS_ERR_*, and the link is closed:
 *   COMMS_ERR_NO_LINK   no link open;
 *   COMMS_ERR_TIMEOUT   the reply stalled part-way;
 *   COMMS_ERR_LINK      the host closed or reset the link, also part-way
 *                       through a reply, or TLS failed;
 *   COMMS_ERR_TOO_BIG   the declared length does not fit in size bytes
 *                       (nothing is ever written past size).
 * Callers treat every result of 0 or less as "no reply"; buf
 * holds nothing meaningful unless the result is positive. */
int Comms_Recv(void* buf, int size);

/* Closes the link (sending the TLS close notification first). Returns 0, also
 * when no link was open. */
int Comms_Disconnect(void);

/* The socket descriptor of the open link, -1 when none. On a TLS link the
 * socket carries TLS records. */
int Comms_GetSocketHandle(void);

#ifdef __cplusplus
}
#endif
#endif
