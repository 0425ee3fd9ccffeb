/* Dial-up modem of the terminal platform. A handle comes from modem_open; every
 * other call takes it. Results: 0 (or a count of bytes) on success, a negative
 * error code on failure (-1 unknown handle or bad argument, -2 not connected,
 * -3 the line failed). */
#ifndef QEL_PLATFORM_MODEM_H
#define QEL_PLATFORM_MODEM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status values of modem_get_status (with MODEM_STATUS_BUSY the modem is still
 * working on its last command and the rest of the value is not yet meaningful). */
#define MODEM_STATUS_BUSY 0x80000000u
#define MODEM_STATUS_IDLE 0       /* nothing to report yet: ask again */
#define MODEM_STATUS_NEED_PARMS 1 /* dial parameters must be set */
#define MODEM_STATUS_DIALLING 2   /* dialling, waiting for the line */
#define MODEM_STATUS_RINGING 3    /* the far end rings */
#define MODEM_STATUS_READY 4      /* ready to dial */
#define MODEM_STATUS_OFF_HOOK 5   /* line held from an earlier call: hang up */
#define MODEM_STATUS_TRAINING 6   /* carrier found, training */
#define MODEM_STATUS_HANDSHAKE 7  /* training done, handshaking */
#define MODEM_STATUS_CONNECTED 8  /* data can flow */

/* Dial parameters: 48 bytes the modem keeps as given; the sixth word (bytes 16 to
 * 19) is the seconds the application allows for a status. */
#define MODEM_DIAL_PARMS_SIZE 48

/* Opens the modem device (e.g. "/dev/ttyS1"); mode 2 is read-write. A handle (0 or
 * more), or a negative error. */
int modem_open(const char* device, int mode);
int modem_close(int handle);
/* Drops the line; the modem is ready to dial again. */
int modem_hangup(int handle);
/* *status := the modem's status word (see MODEM_STATUS_*). */
int modem_get_status(int handle, uint32_t* status);
/* Returns once everything written has left the modem. */
int modem_wait_until_sent(int handle);
/* Reads up to size bytes, waiting up to ms milliseconds for the first: the count
 * read (0 when none came), or a negative error. */
int modem_read_timeout(int handle, void* buffer, int size, int ms);
/* Writes up to length bytes within ms milliseconds: the count written (0 when the
 * modem took nothing), or a negative error. */
int modem_write_timeout(int handle, const void* data, int length, int ms);
/* Dials the telephone number; the status then follows the call's progress. */
int modem_dialing(int handle, const char* number);
int modem_set_dial_parms(int handle, const void* parms);
int modem_get_dial_parms(int handle, void* parms);
/* The modem's code for its last failure (e.g. 3074 no dial tone), 0 when none. */
int modem_get_last_errno(int handle);

#ifdef __cplusplus
}
#endif
#endif
