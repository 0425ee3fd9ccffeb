// The terminal's keys from provisioning: home/keys/master.key (MAC and data) and
// home/keys/master_pin.key (PIN), each 32 hexadecimal digits,
// home/keys/service.key (the service-code key), 64 hexadecimal digits, and
// home/keys/scrambler.key (the byte scrambler's key), 16. Blanks and
// line ends around or between the digits are allowed. Key bytes are never printed, and
// the buffers that held them are wiped.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "keys.h"
#include "pc_internal.h"
#include "pc_text.h"

namespace pc {
namespace {

// Reads at most size bytes of path into buf; the count, or -1.
ssize_t read_small_file(const std::string& path, unsigned char* buf, size_t size) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t total = 0;
  while (size_t(total) < size) {
    ssize_t n = read(fd, buf + total, size - size_t(total));
    if (n < 0) {
      close(fd);
      return -1;
    }
    if (n == 0) break;
    total += n;
  }
  close(fd);
  return total;
}

// Reads a key file of exactly 2*size hexadecimal digits into key (size bytes):
// 0, or -1 with key untouched.
int load_hex_key(const std::string& path, uint8_t* key, size_t size) {
  unsigned char text[256];
  uint8_t bytes[32];
  if (size > sizeof bytes) return -1;
  const int wanted = int(2 * size);
  int result = -1;
  ssize_t n = read_small_file(path, text, sizeof text);
  if (n >= 0 && size_t(n) < sizeof text) {  // a longer file is not a key file
    int digits = 0;
    bool ok = true;
    for (ssize_t i = 0; i < n && ok; ++i) {
      unsigned char c = text[i];
      if (std::isspace(c)) continue;
      int v = hex_digit(static_cast<char>(c));
      if (v < 0 || digits >= wanted) {
        ok = false;
        break;
      }
      if (digits % 2 == 0)
        bytes[digits / 2] = uint8_t(v << 4);
      else
        bytes[digits / 2] |= uint8_t(v);
      ++digits;
    }
    if (ok && digits == wanted) {
      memcpy(key, bytes, size);
      result = 0;
    }
  }
  explicit_bzero(text, sizeof text);
  explicit_bzero(bytes, sizeof bytes);
  return result;
}

}  // namespace
}  // namespace pc

extern "C" int sys_get_master_key(int which, uint8_t key[16]) {
  if (key == nullptr || (which != 0 && which != 1)) return -1;
  return pc::load_hex_key(pc::home_path(which == 0 ? "keys/master.key" : "keys/master_pin.key"), key, 16);
}

extern "C" int sys_get_service_key(uint8_t key[32]) {
  if (key == nullptr) return -1;
  return pc::load_hex_key(pc::home_path("keys/service.key"), key, 32);
}

extern "C" int sys_get_scrambler_key(uint8_t key[8]) {
  if (key == nullptr) return -1;
  return pc::load_hex_key(pc::home_path("keys/scrambler.key"), key, 8);
}
