/* The terminal's configuration record (model, display and modules) and the
 * platform's last error, as the older terminal modules read them. */
#ifndef QEL_PLATFORM_SYS_CONFIG_H
#define QEL_PLATFORM_SYS_CONFIG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SYS_CONFIG_SIZE 140
/* Offsets in the record of sysReadConfig. */
#define SYS_CONFIG_MODEL 0          /* model number */
#define SYS_CONFIG_LCD_WIDTH 1      /* display width in pixels, 16 bits little-endian */
#define SYS_CONFIG_LCD_HEIGHT 3     /* display height in pixels, 16 bits little-endian */
#define SYS_CONFIG_MODEM 5          /* 1 with a modem */
#define SYS_CONFIG_MODEM_SPEED 6    /* code 1-4: 1200, 2400, 9600, 14400 */
#define SYS_CONFIG_LINE_SPEED 7     /* code 1-15: 1200 ... 56000 */
#define SYS_CONFIG_LAN 8            /* 1 with a LAN port */
#define SYS_CONFIG_WIRELESS_GPRS 9  /* 1 with a GPRS module */
#define SYS_CONFIG_WIRELESS_CDMA 10 /* 1 with a CDMA module */
#define SYS_CONFIG_WIFI 11          /* 1 with Wi-Fi */

/* Fills the 140-byte record from the provisioned identity (its MODEL line and
 * MODULES list: lan, wifi, modem, wireless or gprs, cdma; a modem reports speed
 * codes 4 and 13): SYS_CONFIG_SIZE, or -1 for a NULL record (record untouched). */
int sysReadConfig(uint8_t* record);
/* The error of the platform's last failed call that reports one (prnInit), as a
 * negative errno; 0 when none failed. */
int sysGetLastError(void);

#ifdef __cplusplus
}
#endif
#endif
