/* Printer start-up check of the older terminal modules. */
#ifndef QEL_PLATFORM_PRN_INIT_H
#define QEL_PLATFORM_PRN_INIT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Brings the printer up: 0, or -1 with errno set (and sysGetLastError giving
 * -errno) when it fails; on the PC a failure is scripted with the control verb
 * "prninit fail ERRNO" (e.g. 107, the terminal not on its base) and undone with
 * "prninit ok". */
int prnInit(void);

#ifdef __cplusplus
}
#endif
#endif
