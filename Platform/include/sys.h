/* System services of the terminal platform: start-up, tick, clock, identity,
 * reboot, backlight and the suspend delay. */
#ifndef QEL_PLATFORM_SYS_H
#define QEL_PLATFORM_SYS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Platform start-up: brings up the devices and the control channel. */
int application_init(int* argc, char*** argv);

/* Millisecond tick; wraps at 2^32. */
uint32_t sysGetTimerCount(void);
void sysDelayMs(uint32_t ms);

/* Clock as packed BCD: YY MM DD hh mm ss in the first 6 bytes (buffers are 8 bytes;
 * byte 6 receives the weekday 0-6, Sunday 0, byte 7 zero). */
int sysGetTime(uint8_t* bcd);
/* Sets the clock from 6 BCD bytes YY MM DD hh mm ss; -1 for an impossible date. */
int sysSetTime(const uint8_t* bcd);

/* Terminal serial number (12 characters) into buf of size bytes; returns its length. */
int sys_get_sn(char* buf, int size);
/* Whether the named module ("lan", "wifi", "wireless", "modem", "uart") exists:
 * *present := 1 or 0, text gets a short description (44 bytes are enough). */
int sys_get_hardware_config(const char* module, char* text, int* present);

/* Both end the process with exit status 3 (a reboot for the launcher). */
void sys_reboot(void);
void sysReset(void);

/* Backlight time in seconds, -1 never off. */
int sys_backlight_get_time(int* seconds);
int sys_backlight_set_time(int seconds);

/* Postpones the automatic suspend. */
int sys_delay_to_suspend(int value);

#ifdef __cplusplus
}
#endif
#endif
