/* Thermal printer of the terminal platform: 384 pixels across the paper. A
 * printout is a DirectFB surface whose top rows are printed. */
#ifndef QEL_PLATFORM_PRINTER_H
#define QEL_PLATFORM_PRINTER_H

#include <stdint.h>

#include <directfb.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PRINTER_PAPER_WIDTH 384
/* printer_get_status bit: no paper. A status of 0 means ready. */
#define PRINTER_STATUS_PAPER_OUT 0x4

/* Opens the printer ("/dev/printer0"; mode is accepted as given): a handle >= 0,
 * or -1 for another device. */
int printer_open(const char* device, int mode);
/* *status := the status word. 0, or -1 for a handle that is not open (status then
 * untouched). */
int printer_get_status(int handle, uint32_t* status);
/* param[0] := the paper width in pixels (384), param[1] := dots per millimetre (8),
 * param[2..4] := 0. 0, or -1 for a handle that is not open (param untouched). */
int printer_get_param(int handle, uint32_t param[5]);
/* Prints rows 0 to height-1 of surface, 384 pixels from its left edge. The text
 * record this thread set with printer_set_text_record belongs to this printout and
 * is cleared.
 * 0; -1 for a handle that is not open, no surface, no rows, or no paper (nothing
 * is printed). */
int print_surface(int handle, IDirectFBSurface* surface, int height);
int printer_close(int handle);

/* The print canvas's record of the texts of the coming printout (UTF-8, one line
 * each), kept beside the printed image by the next print_surface of the same
 * thread. NULL clears it. */
void printer_set_text_record(const char* utf8_lines);

#ifdef __cplusplus
}
#endif
#endif
