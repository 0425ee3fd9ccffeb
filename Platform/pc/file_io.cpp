// File calls of the platform over POSIX descriptors. Mode 0 opens read only;
// mode 66 opens read and write, creating the file (mode 0600) when missing and
// never truncating it. Reads and writes go on until the whole length is done, the
// file ends or an error occurs.
#include "file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

extern "C" {

int fileOpen(const char* path, int mode) {
  if (path == nullptr) return -1;
  int flags;
  if (mode == 0)
    flags = O_RDONLY;
  else if (mode == 66)
    flags = O_RDWR | O_CREAT;
  else
    return -1;
  return ::open(path, flags | O_CLOEXEC, 0600);
}

int fileSeek(int handle, int offset, int whence) {
  int w;
  switch (whence) {
    case 0: w = SEEK_SET; break;
    case 1: w = SEEK_CUR; break;
    case 2: w = SEEK_END; break;
    default: return -1;
  }
  const off_t pos = ::lseek(handle, offset, w);
  if (pos < 0 || pos > 0x7FFFFFFF) return -1;
  return static_cast<int>(pos);
}

int fileRead(int handle, void* buf, int len) {
  if (len < 0 || (buf == nullptr && len > 0)) return -1;
  int done = 0;
  while (done < len) {
    const ssize_t n = ::read(handle, static_cast<char*>(buf) + done, static_cast<size_t>(len - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int fileWrite(int handle, const void* buf, int len) {
  if (len < 0 || (buf == nullptr && len > 0)) return -1;
  int done = 0;
  while (done < len) {
    const ssize_t n = ::write(handle, static_cast<const char*>(buf) + done, static_cast<size_t>(len - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<int>(n);
  }
  return done;
}

int fileClose(int handle) { return ::close(handle) == 0 ? 0 : -1; }

}  // extern "C"
