// Whole-file reads for the platform's own files (the store, the import file, the
// CA file of the host link).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc_internal.h"

namespace pc {

int read_whole_file(const std::string& path, std::string& data, off_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return e ? e : EINVAL;
  }
  if (st.st_size > limit) {
    ::close(fd);
    return EFBIG;
  }
  std::string out;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
    if (static_cast<off_t>(out.size()) > limit) {
      ::close(fd);
      return EFBIG;
    }
  }
  ::close(fd);
  data.swap(out);
  return 0;
}

}  // namespace pc
