/* POSIX-backed file calls of the platform. */
#ifndef QEL_PLATFORM_FILE_H
#define QEL_PLATFORM_FILE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Modes: 0 read only; 66 read and write, created (mode 0600) when missing, not
 * truncated. Returns a handle >= 0, or -1. */
int fileOpen(const char* path, int mode);
/* whence 0 from the start, 1 from the current position, 2 from the end; returns the
 * new position or -1. */
int fileSeek(int handle, int offset, int whence);
/* Returns the number of bytes read or written, -1 on error. */
int fileRead(int handle, void* buf, int len);
int fileWrite(int handle, const void* buf, int len);
int fileClose(int handle);

#ifdef __cplusplus
}
#endif
#endif
