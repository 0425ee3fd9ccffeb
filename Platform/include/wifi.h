/* Wi-Fi module of the terminal platform. */
#ifndef QEL_PLATFORM_WIFI_H
#define QEL_PLATFORM_WIFI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One network found by a scan (128 bytes): its name, NUL-terminated, then its
 * signal strength. */
typedef struct WifiScanEntry {
  char name[124];
  uint32_t signal;
} WifiScanEntry;

/* A connection request. */
typedef struct WifiConnectRequest {
  int32_t enable;       /* 1 */
  int32_t security;     /* 0 open, 2 with password */
  uint32_t signal;      /* of the chosen network */
  char ssid[128];       /* NUL-terminated */
  char password[64];    /* NUL-terminated */
  char wep_keys[5][16]; /* NUL-terminated, empty when not used */
} WifiConnectRequest;

/* on 1 switches the module on, 0 off; negative on failure. */
int wifi_power_control_force(int on);
/* *count holds the capacity of list on entry and the number of networks written on
 * return. 0 on success, negative on failure (list or count missing, capacity < 1). */
int wifi_scan_ssid(WifiScanEntry* list, int* count);
/* Joins the network of the request; 0 on success, non-zero on failure. */
int wifi_connect_ssid(const WifiConnectRequest* request);
/* Leaves the network and forgets its settings; 0 on success. */
int wifi_disconnect(void);

#ifdef __cplusplus
}
#endif
#endif
