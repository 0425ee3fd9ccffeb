/* Network interfaces of the terminal platform ("eth0", "wlan0"). */
#ifndef QEL_PLATFORM_NETIF_H
#define QEL_PLATFORM_NETIF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NETIF_FLAG_UP 0x01
#define NETIF_FLAG_RUNNING 0x40

/* *flags := the interface's flags (NETIF_FLAG_*): 0, or -1 with errno set (19 no
 * such interface). */
int netif_get_flags(const char* name, int* flags);
/* *address := its IPv4 address in network byte order: 0, or -1 with errno set (99
 * when the interface has no address). */
int netif_get_ipaddr(const char* name, uint32_t* address);

#ifdef __cplusplus
}
#endif
#endif
