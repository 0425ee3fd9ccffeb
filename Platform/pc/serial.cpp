// Serial ports by logical number (0 to 9). What a port is sent is appended to
// home/serial/portN; what it receives is fed by the control channel
// ("serial N HEXBYTES") into the port's receive buffer, which portRecv takes byte by
// byte, sleeping on a condition variable while it is empty. The receive buffer
// keeps its data while the port is closed, as a UART's FIFO would.
//
// "serial N pty" binds port N to a pseudo-terminal, so that a peer program (a
// test PIN pad, a cash register) can sit on the other end of the line: the
// platform holds the master side and answers the path of the slave side, which
// the peer opens. What the peer writes fills the port's receive buffer (as fed
// bytes do); what the port is sent still goes to home/serial/portN and is also
// written to the peer. The slave side is raw (no echo, no line editing, no CR/LF
// translation) and the platform keeps it open, so peers may come and go.
// "serial N file" ends the binding.
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"
#include "port.h"

namespace pc {
namespace {

constexpr int kPorts = 10;
constexpr size_t kMaxReceived = 64 * 1024;
// How long a send waits for a peer on a pseudo-terminal that does not read
// before the rest is dropped, as a line with nobody listening loses it.
constexpr int kPtyWriteWaitMs = 200;

// Results of the port functions. check() also answers 0 or 1 for an open port, where 1 means data
// is waiting, not kOverflow.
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

// A port bound to a pseudo-terminal: the master side, the slave side held open
// so the master never sees a hang-up between peers, the eventfd that ends the
// reader, and the reader thread that moves the peer's bytes into the port.
struct PtyLink {
  int master = -1;
  int slave = -1;
  int wake = -1;
  std::string path;
  std::thread reader;
};

class Ports {
 public:
  // The settings are checked but not kept. Opening an open port succeeds again, and bytes fed
  // earlier stay readable.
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
    // Wakes a recv() sleeping on this port, which then returns kPortClosed instead of waiting out
    // its time-out.
    cv_.notify_all();
    return kOk;
  }

  int send(int port, const void* data, int length) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    if (length < 0 || (data == nullptr && length > 0)) return kInvalidParam;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!ports_[size_t(port)].open) return kPortClosed;
      if (!append(port, data, size_t(length))) return kNoPortAvail;
    }
    send_to_pty(port, static_cast<const unsigned char*>(data), size_t(length));
    return kOk;
  }

  int recv(int port, unsigned char* byte, int ms) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    if (byte == nullptr) return kInvalidParam;
    std::unique_lock<std::mutex> lock(mutex_);
    Port& p = ports_[size_t(port)];
    if (!p.open) return kPortClosed;
    // With ms of 0 or less this is a poll: an empty buffer gives kTimeout at once.
    if (p.received.empty() && ms > 0) {
      // At a time scale of 10, a time-out of 1000 ms waits 100 real milliseconds.
      auto wait = std::chrono::milliseconds(real_ms(uint32_t(ms)));
      // The predicate sends the reader back to sleep, within the same time limit, after a spurious
      // wake-up or one meant for another port.
      cv_.wait_for(lock, wait, [&p] { return !p.received.empty() || !p.open; });
      // Closing wins over data that came during the wait; those bytes stay queued for the next
      // open.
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

  // Takes as many of the n bytes as the receive buffer has room for and returns
  // how many it took; waits up to ms (real time) for room when there is none.
  size_t feed_some(int port, const unsigned char* bytes, size_t n, int ms) {
    size_t taken = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      Port& p = ports_[size_t(port)];
      if (p.received.size() >= kMaxReceived)
        cv_.wait_for(lock, std::chrono::milliseconds(ms), [&p] { return p.received.size() < kMaxReceived; });
      taken = std::min(n, kMaxReceived - std::min(kMaxReceived, p.received.size()));
      p.received.insert(p.received.end(), bytes, bytes + taken);
    }
    if (taken > 0) cv_.notify_all();
    return taken;
  }

  // Binds port to a new pseudo-terminal (or keeps its binding) and answers the
  // slave path, "" when none could be made.
  std::string bind_pty(int port) {
    std::lock_guard<std::mutex> lock(pty_mutex_);
    std::unique_ptr<PtyLink>& link = ptys_[size_t(port)];
    if (link) return link->path;
    auto made = std::make_unique<PtyLink>();
    made->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (made->master < 0) return std::string();
    const char* name = nullptr;
    if (::grantpt(made->master) != 0 || ::unlockpt(made->master) != 0 || (name = ::ptsname(made->master)) == nullptr) {
      ::close(made->master);
      return std::string();
    }
    made->path = name;
    made->slave = ::open(made->path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    made->wake = ::eventfd(0, EFD_CLOEXEC);
    struct termios tio;
    if (made->slave < 0 || made->wake < 0 || ::tcgetattr(made->slave, &tio) != 0) {
      close_link(*made);
      return std::string();
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(made->slave, TCSANOW, &tio);
    PtyLink* l = made.get();
    made->reader = std::thread([this, port, l] { read_pty(port, *l); });
    link = std::move(made);
    return link->path;
  }

  // Ends the binding of port (nothing when it has none): the reader is woken and
  // joined before the descriptors are closed.
  void unbind_pty(int port) {
    std::lock_guard<std::mutex> lock(pty_mutex_);
    std::unique_ptr<PtyLink>& link = ptys_[size_t(port)];
    if (!link) return;
    uint64_t one = 1;
    ssize_t w = ::write(link->wake, &one, sizeof one);
    (void)w;
    if (link->reader.joinable()) link->reader.join();
    close_link(*link);
    link.reset();
  }

  // The port need not be open: bytes fed to a closed one wait until it is opened and read.
  int feed(int port, const std::vector<unsigned char>& bytes) {
    if (port < 0 || port >= kPorts) return kInvalidPort;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Port& p = ports_[size_t(port)];
      // All or nothing: with 65530 bytes held, 10 more would make 65540, above 65536, so none is
      // added.
      if (p.received.size() + bytes.size() > kMaxReceived) return kOverflow;
      p.received.insert(p.received.end(), bytes.begin(), bytes.end());
    }
    // Must wake all: notify_one could pick a reader of another port, which would go back to sleep
    // and leave this port's reader waiting.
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

  // Writes what the port was sent to the peer of its pseudo-terminal, if bound.
  // The binding's lock keeps the master open while it is written.
  void send_to_pty(int port, const unsigned char* data, size_t length) {
    std::lock_guard<std::mutex> lock(pty_mutex_);
    const std::unique_ptr<PtyLink>& link = ptys_[size_t(port)];
    if (!link) return;
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::write(link->master, data + done, length - done);
      if (n > 0) {
        done += size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
      struct pollfd pfd = {link->master, POLLOUT, 0};
      if (::poll(&pfd, 1, kPtyWriteWaitMs) <= 0) break;
    }
  }

  // Reader of a bound port: waits for the peer's bytes or the wake-up, moves the
  // bytes into the receive buffer (waiting for room while it is full, so the
  // peer's writes back up instead of bytes being lost).
  void read_pty(int port, PtyLink& link) {
    unsigned char buf[512];
    for (;;) {
      struct pollfd pfd[2] = {{link.master, POLLIN, 0}, {link.wake, POLLIN, 0}};
      int r = ::poll(pfd, 2, -1);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 || (pfd[1].revents & POLLIN)) return;
      if (pfd[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        // No peer side: look again shortly rather than spin.
        struct pollfd w = {link.wake, POLLIN, 0};
        if (::poll(&w, 1, 20) > 0) return;
        if (!(pfd[0].revents & POLLIN)) continue;
      }
      ssize_t n = ::read(link.master, buf, sizeof buf);
      if (n <= 0) continue;
      size_t done = 0;
      while (done < size_t(n)) {
        done += feed_some(port, buf + done, size_t(n) - done, 20);
        if (done < size_t(n)) {
          struct pollfd w = {link.wake, POLLIN, 0};
          if (::poll(&w, 1, 0) > 0) return;
        }
      }
    }
  }

  static void close_link(PtyLink& link) {
    if (link.wake >= 0) ::close(link.wake);
    if (link.slave >= 0) ::close(link.slave);
    if (link.master >= 0) ::close(link.master);
    link.wake = link.slave = link.master = -1;
  }

  static bool append(int port, const void* data, size_t length) {
    std::string dir = home_path("serial");
    ensure_dir(dir);
    std::string path = dir + "/port" + std::to_string(port);
    // Appending keeps what earlier sends and earlier runs wrote.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::fprintf(stderr, "platform: serial port %d: %s: %s\n", port, path.c_str(), std::strerror(errno));
      return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::write(fd, p + done, length - done);
      // A signal before any byte was written is no failure, so the write is tried again; a short
      // write continues from done.
      if (n < 0 && errno == EINTR) continue;
      // Bytes already written stay in the file, though send() then reports kNoPortAvail.
      if (n <= 0) break;
      done += size_t(n);
    }
    ::close(fd);
    return done == length;
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::array<Port, kPorts> ports_;
  std::mutex pty_mutex_;
  std::array<std::unique_ptr<PtyLink>, kPorts> ptys_;
};

// Never destroyed, so a thread still inside recv() at process exit does not lose its mutex.
Ports& ports() {
  static Ports* p = new Ports;
  return *p;
}

}  // namespace

void register_serial_verbs() {
  // "serial N HEXBYTES": port N receives the bytes (blanks between them allowed).
  // "serial N pty": port N is bound to a pseudo-terminal; the reply is the path
  // the peer opens. "serial N file": the binding ends (the port's sends go to
  // home/serial/portN only, as always).
  control_register("serial", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string port_text = args.substr(0, blank);
    std::string hex = blank == std::string::npos ? "" : args.substr(blank + 1);
    if (port_text.empty() || port_text.size() > 2 || port_text.find_first_not_of("0123456789") != std::string::npos)
      return "ERR usage: serial PORT HEXBYTES|pty|file";
    int port = std::atoi(port_text.c_str());
    if (hex == "pty" || hex == "file") {
      if (port >= kPorts) return "ERR no such port: " + port_text;
      if (hex == "file") {
        ports().unbind_pty(port);
        return "OK";
      }
      std::string path = ports().bind_pty(port);
      if (path.empty()) return std::string("ERR no pseudo-terminal: ") + std::strerror(errno);
      return path;
    }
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
    switch (ports().feed(port, bytes)) {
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
