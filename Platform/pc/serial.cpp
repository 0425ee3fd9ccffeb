// Serial ports by logical number (0 to 9). What a port is sent is appended to
// home/serial/portN; what it receives is fed by the control channel
// ("serial N HEXBYTES") into the port's receive buffer, which portRecv takes byte by
// byte, sleeping on a condition variable while it is empty. The receive buffer
// keeps its data while the port is closed, as a UART's FIFO would.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"
#include "port.h"

namespace pc {
namespace {

constexpr int kPorts = 10;
constexpr size_t kMaxReceived = 64 * 1024;

enum PortResult {
  kOk = 0,
  kOverflow = 1,
  kInvalidPort = 2,
  kPortClosed = 3,
  kNoPortAvail = 5,
  kInvalidParam = 254,
  kTimeout = 255,
};

struct Port {
  bool open = false;
  std::deque<unsigned char> received;
};

class Ports {
 public:
  int open(int port, const char* settings) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    if (!valid_settings(settings)) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    ports_[size_t(port)].open = true;
    return kOk;
  }

  int close(int port) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    std::lock_guard<std::mutex> lock(mutex_);
    Port& p = ports_[size_t(port)];
    if (!p.open) return kPortClosed;
    p.open = false;
    cv_.notify_all();
    return kOk;
  }

  int send(int port, const void* data, int length) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    if (length < 0 || (data == nullptr && length > 0)) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ports_[size_t(port)].open) return kPortClosed;
    return append(port, data, size_t(length)) ? kOk : kNoPortAvail;
  }

  int recv(int port, unsigned char* byte, int ms) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    if (byte == nullptr) return kInvalidParam;
    std::unique_lock<std::mutex> lock(mutex_);
    Port& p = ports_[size_t(port)];
    if (!p.open) return kPortClosed;
    if (p.received.empty() && ms > 0) {
      auto wait = std::chrono::milliseconds(real_ms(uint32_t(ms)));
      cv_.wait_for(lock, wait, [&p] { return !p.received.empty() || !p.open; });
      if (!p.open) return kPortClosed;
    }
    if (p.received.empty()) return kTimeout;
    *byte = p.received.front();
    p.received.pop_front();
    return kOk;
  }

  int check(int port) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    std::lock_guard<std::mutex> lock(mutex_);
    const Port& p = ports_[size_t(port)];
    if (!p.open) return kPortClosed;
    return p.received.empty() ? 0 : 1;
  }

  int feed(int port, const std::vector<unsigned char>& bytes) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Port& p = ports_[size_t(port)];
      if (p.received.size() + bytes.size() > kMaxReceived) return kOverflow;
      p.received.insert(p.received.end(), bytes.begin(), bytes.end());
    }
    cv_.notify_all();
    return kOk;
  }

 private:
  // "baud,data,parity,stop[,flow]" with a standard baud rate, 5 to 8 data bits,
  // parity n, e, o, m or s, 1 or 2 stop bits and flow n, h or s.
  static bool valid_settings(const char* settings) {
    if (settings == nullptr) return false;
    std::vector<std::string> f;
    std::string s(settings);
    size_t start = 0;
    for (;;) {
      size_t comma = s.find(',', start);
      f.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (f.size() != 4 && f.size() != 5) return false;
    static const long kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    auto number = [](const std::string& t, long* v) {
      if (t.empty() || t.size() > 7 || t.find_first_not_of("0123456789") != std::string::npos) return false;
      *v = std::strtol(t.c_str(), nullptr, 10);
      return true;
    };
    long baud = 0, data = 0, stop = 0;
    if (!number(f[0], &baud) || !number(f[1], &data) || !number(f[3], &stop)) return false;
    bool baud_ok = false;
    for (long b : kBauds) baud_ok |= b == baud;
    if (!baud_ok || data < 5 || data > 8 || (stop != 1 && stop != 2)) return false;
    if (f[2].size() != 1 || std::string("neoms").find(char(std::tolower(f[2][0]))) == std::string::npos) return false;
    if (f.size() == 5 &&
        (f[4].size() != 1 || std::string("nhs").find(char(std::tolower(f[4][0]))) == std::string::npos))
      return false;
    return true;
  }

  static bool append(int port, const void* data, size_t length) {
    std::string dir = home_path("serial");
    ensure_dir(dir);
    std::string path = dir + "/port" + std::to_string(port);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::fprintf(stderr, "platform: serial port %d: %s: %s\n", port, path.c_str(), std::strerror(errno));
      return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::write(fd, p + done, length - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    ::close(fd);
    return done == length;
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::array<Port, kPorts> ports_;
};

Ports& ports() {
  static Ports* p = new Ports;
  return *p;
}

}  // namespace

void register_serial_verbs() {
  // "serial N HEXBYTES": port N receives the bytes (blanks between them allowed).
  control_register("serial", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string port_text = args.substr(0, blank);
    std::string hex = blank == std::string::npos ? "" : args.substr(blank + 1);
    if (port_text.empty() || port_text.size() > 2 || port_text.find_first_not_of("0123456789") != std::string::npos)
      return "ERR usage: serial PORT HEXBYTES";
    std::vector<unsigned char> bytes;
    int high = -1;
    for (char c : hex) {
      if (c == ' ') continue;
      int v = hex_digit(c);
      if (v < 0) return "ERR not a hexadecimal digit: " + std::string(1, c);
      if (high < 0) {
        high = v;
      } else {
        bytes.push_back(static_cast<unsigned char>(high << 4 | v));
        high = -1;
      }
    }
    if (high >= 0 || bytes.empty()) return "ERR usage: serial PORT HEXBYTES (whole bytes)";
    switch (ports().feed(std::atoi(port_text.c_str()), bytes)) {
      case kOk: return "OK";
      case kInvalidPort: return "ERR no such port: " + port_text;
      default: return "ERR receive buffer full";
    }
  });
}

}  // namespace pc

extern "C" {

int portOpen(int port, const char* settings) { return pc::ports().open(port, settings); }
int portClose(int port) { return pc::ports().close(port); }
int portSends(int port, const void* data, int length) { return pc::ports().send(port, data, length); }
int portRecv(int port, unsigned char* byte, int ms) { return pc::ports().recv(port, byte, ms); }
int portCheckRecvBuf(int port) { return pc::ports().check(port); }

}  // extern "C"
