/* Wireless (GPRS) module and TCP connections of the terminal platform's wireless
 * and network library. Results: 0 (or a count, or a descriptor) on success, a
 * negative error on failure unless a call says otherwise. */
#ifndef QEL_PLATFORM_WNET_H
#define QEL_PLATFORM_WNET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Module states of wc_get_state. */
#define WNET_STATE_OFF (-1)     /* not started */
#define WNET_STATE_LINKED 10    /* PPP link up */
#define WNET_STATE_IDLE 13      /* started, no link */
#define WNET_STATE_SUSPENDED 14 /* link held in low power */
/* Commands of wc_set_state. */
#define WNET_SET_LINK 1   /* bring the PPP link up */
#define WNET_SET_RESUME 5 /* resume a held link */

/* wc_get_wirelesstype: 2 the module of kind 8 (GPRS), 1 the module of kind 16. */
int wc_get_wirelesstype(void);
int wc_get_state(void);
int wc_set_state(int command);
int wc_start_wnet(void);
int wc_stop_wnet(void);

/* Parameters of the module, as texts (NUL-terminated, NULL for none). */
typedef struct WcParams {
  const char* extra;    /* module-specific settings */
  const char* apn;      /* access point */
  const char* text;     /* module text of the terminal's parameters */
  const char* user;     /* PPP user name */
  const char* password; /* PPP password */
  const char* auth;     /* PPP authentication value (as wc_get_pppauth gave it) */
  int32_t mode;         /* 1 or 2 */
} WcParams;
int wc_param_set(const WcParams* params);

/* Waits for the module's PPP link. status is called with each progress or failure
 * code of the module (2000 to 2034); cancel is asked between steps and cancels the
 * wait when it returns 0. 0 when the link is up, -2 cancelled, other negative: the
 * link failed. */
int wc_wait_ppp_ready(int (*status)(int code), int (*cancel)(void));
/* The PPP authentication value the module negotiated, as text into out (size
 * bytes). */
int wc_get_pppauth(char* out, int size);
/* Prepares the module for closing its PPP link. */
int wc_ready_pppclose(void);
/* Closes the PPP link (handle: its connection, 1024 none); mode 1 also drops the
 * link's session. */
int wc_ppp_close(int handle, int mode);

/* A TCP connection to one of two hosts. */
typedef struct WcConnectRequest {
  const char* address; /* optional address text (NULL when not used) */
  const char* ip1;
  const char* ip2; /* "" or NULL: no second host */
  int32_t port1;
  int32_t port2;
  int32_t switch_digit;
  int32_t limit_ms;           /* for both hosts together */
  int32_t answered;           /* set by the call: 1 or 2, the host of the request that answered */
  int32_t mode;               /* 1 or 2 */
  int (*cancel)(void);        /* asked between steps: 0 cancels */
  void (*status)(int status); /* 1/4 connecting to host 1/2, 2/5 its time-out, 3/6 its failure */
  int32_t link;               /* 1 wireless, 2 LAN, 3 Wi-Fi */
} WcConnectRequest;
/* A connected socket, or -2 cancelled, -4 invalid request, -3 no host answered. */
int wc_tcpip_connect(WcConnectRequest* request);
/* Sends all length bytes: length, or negative. */
int wc_send_data(int descriptor, const void* data, int length);
/* Waits up to seconds for data and reads up to size bytes, calling show (when not
 * NULL) with the whole seconds left once a second: the count read, 0 when nothing
 * came in time, negative when the connection failed or was closed. */
int wc_recv_data(int descriptor, void* buffer, int size, int seconds, void (*show)(int seconds));

/* SIM identifier (up to 24 characters) into out of size bytes. */
int wc_get_simid(char* out, int size);
/* Serving cell: two numbers (area and cell); mode 1 for the module of kind 16, 2 for
 * kind 8. */
int wc_get_basestationinfo(int mode, uint32_t* area, uint32_t* cell);
typedef struct WcNeighbourCell {
  uint32_t area;
  uint32_t cell;
} WcNeighbourCell;
typedef struct WcNeighbourInfo {
  int32_t kind;  /* 1: the cells below are valid answers */
  int32_t count; /* 0 to 6 */
  WcNeighbourCell cells[6];
} WcNeighbourInfo;
/* Neighbour cells: 0 with *info filled, negative when the module has no answer. */
int wc_get_neighbourbasestationinfo(WcNeighbourInfo* info);

/* on 1 attaches the module to the packet network, 0 detaches. */
int wnet_set_attached(int on);
/* Which module the network calls use: 0 the wireless module, 1 Wi-Fi. */
int WnetSelectModule(int module);

#ifdef __cplusplus
}
#endif
#endif
