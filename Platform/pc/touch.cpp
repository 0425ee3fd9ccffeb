// Touch panel: the application reads it through the real tslib, with the touchkit
// raw module, from a pseudo-terminal that this module creates. TSLIB_TSDEVICE names
// the pseudo-terminal's slave and TSLIB_CONFFILE a ts.conf holding
// "module_raw touchkit" (each unless the environment set it already). A touch from
// the control channel ("touch X Y", screen coordinates) is written to the master
// side as touchkit packets: three pen-down samples and a pen-up sample, 5 bytes
// each: 0x81 (down) or 0x80 (up), then x and y, each as two 7-bit halves, high half
// first. Without a calibration module tslib hands these values on as they are.
//
// The touchkit module configures the terminal with a flushing tcsetattr on its
// first read after each open, which drops whatever is waiting. So that a touch
// sent while the application reopens the panel is not lost, the module watches the
// pseudo-terminal: packet mode reports each input flush, inotify each read. Touch
// data that a flush removed without any read is written again, when it is recent
// (a touch older than kResendWindow that nobody read is lost, as on a terminal).
//
// The PC platform provides no framebuffer device. The touch screens' framebuffer
// helper (Source/Screen/Touch.h) opens TSLIB_FBDEVICE, else /dev/fb0, when the
// PC has one the program may write; otherwise the screens take their touches
// without it.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kPenDownSamples = 3;  // the application averages three samples of a press
constexpr auto kResendWindow = std::chrono::milliseconds(500);
constexpr int kMaxResends = 3;

struct InFlight {
  std::vector<unsigned char> bytes;  // not yet taken from the pseudo-terminal
  Clock::time_point written;
  int resends = 0;
};

void put_packet(std::vector<unsigned char>& out, bool down, int x, int y) {
  out.push_back(down ? 0x81 : 0x80);
  out.push_back(static_cast<unsigned char>((x >> 7) & 0x7F));
  out.push_back(static_cast<unsigned char>(x & 0x7F));
  out.push_back(static_cast<unsigned char>((y >> 7) & 0x7F));
  out.push_back(static_cast<unsigned char>(y & 0x7F));
}

class TouchPanel {
 public:
  bool start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_) return ok_;
    started_ = true;
    if (const char* dev = getenv("TSLIB_TSDEVICE"); dev && *dev) {
      ok_ = true;  // a device of the environment: the application reads it, touches cannot be sent
      return ok_;
    }
    ok_ = open_pty();
    if (ok_) thread_ = std::thread([this] { watch(); });
    return ok_;
  }

  std::string device() {
    std::lock_guard<std::mutex> lock(mutex_);
    return slave_path_;
  }

  std::string touch(int x, int y) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (master_ < 0) return started_ ? "ERR touch panel is an outside device" : "ERR touch panel not started";
    std::vector<unsigned char> bytes;
    for (int i = 0; i < kPenDownSamples; ++i) put_packet(bytes, true, x, y);
    put_packet(bytes, false, x, y);
    drain_locked();
    size_t written = write_and_settle_locked(bytes);
    if (written == 0) return "ERR touch panel not read (queue full)";
    bytes.resize(written);
    in_flight_.push_back({bytes, Clock::now(), 0});
    return "OK";
  }

 private:
  bool open_pty() {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
      std::fprintf(stderr, "platform: touch panel: pseudo-terminal: %s\n", std::strerror(errno));
      if (master >= 0) close(master);
      return false;
    }
    // The slave stays open here too, so the terminal and its settings outlive the
    // application's opens and closes.
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    int one = 1;
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    termios t{};
    bool ok = slave >= 0 && tcgetattr(slave, &t) == 0;
    if (ok) {
      cfmakeraw(&t);
      ok = tcsetattr(slave, TCSANOW, &t) == 0 && ioctl(master, TIOCPKT, &one) == 0 && watch >= 0 &&
           inotify_add_watch(watch, name, IN_ACCESS) >= 0;
    }
    if (!ok) {
      std::fprintf(stderr, "platform: touch panel: %s: %s\n", name, std::strerror(errno));
      close(master);
      if (slave >= 0) close(slave);
      if (watch >= 0) close(watch);
      return false;
    }
    const char* conf = getenv("TSLIB_CONFFILE");
    if (!conf || !*conf) {
      std::string path = home_path("app/ts.conf");
      std::ofstream out(path, std::ios::trunc);
      out << "module_raw touchkit\n";
      out.close();
      if (!out) {
        std::fprintf(stderr, "platform: touch panel: cannot write %s\n", path.c_str());
        close(master);
        close(slave);
        close(watch);
        return false;
      }
      setenv("TSLIB_CONFFILE", path.c_str(), 1);
    }
    setenv("TSLIB_TSDEVICE", name, 1);
    master_ = master;
    slave_ = slave;
    inotify_ = watch;
    slave_path_ = name;
    return true;
  }

  // Writes bytes to the master side; the number written (fewer when its buffer is full).
  size_t write_locked(const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    return done;
  }

  int waiting_locked() {
    int n = 0;
    return ioctl(slave_, FIONREAD, &n) == 0 ? n : 0;
  }

  // Writes bytes and waits (briefly, at most about 10 ms) until the terminal has
  // queued them for reading, or they are read or flushed: the kernel hands data
  // from the master side to the slave's input queue asynchronously, and the input
  // count must include them before it tells what became of them.
  size_t write_and_settle_locked(const std::vector<unsigned char>& bytes) {
    int before = waiting_locked();
    size_t written = write_locked(bytes);
    for (int i = 0; written > 0 && i < 100 && waiting_locked() < before + int(written); ++i) {
      pollfd fds[2] = {{inotify_, POLLIN, 0}, {master_, POLLIN, 0}};
      timespec step{0, 100 * 1000};
      if (ppoll(fds, 2, &step, nullptr) > 0) break;
    }
    return written;
  }

  // Sleeps until the application reads the panel or its input is flushed, then
  // accounts for the touch data that left the pseudo-terminal.
  void watch() {
    for (;;) {
      pollfd fds[2] = {{inotify_, POLLIN, 0}, {master_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        std::perror("platform: touch panel poll");
        return;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      drain_locked();
    }
  }

  // Takes the pending read and flush reports and accounts for them. A touch is
  // written only after this, so that reports of what happened before it are never
  // taken for what became of it.
  void drain_locked() {
    bool read_seen = false;
    bool flush_seen = false;
    char buf[4096];
    ssize_t n;
    while ((n = read(inotify_, buf, sizeof buf)) > 0) {
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->mask & IN_ACCESS) read_seen = true;
        p += sizeof(inotify_event) + e->len;
      }
    }
    // In packet mode each read of the master starts with a status byte.
    while ((n = read(master_, buf, sizeof buf)) > 0)
      if (buf[0] & TIOCPKT_FLUSHREAD) flush_seen = true;
    account(read_seen, flush_seen);
  }

  void account(bool read_seen, bool flush_seen) {
    int waiting = waiting_locked();
    size_t in_queue = 0;
    for (const InFlight& f : in_flight_) in_queue += f.bytes.size();
    size_t gone = in_queue > size_t(waiting) ? in_queue - size_t(waiting) : 0;
    std::vector<InFlight> lost;
    while (gone > 0 && !in_flight_.empty()) {
      InFlight& f = in_flight_.front();
      if (f.bytes.size() > gone) {  // partly taken
        f.bytes.erase(f.bytes.begin(), f.bytes.begin() + long(gone));
        break;
      }
      gone -= f.bytes.size();
      // Taken wholly: read by the application, unless a flush and no read took it.
      if (flush_seen && !read_seen) lost.push_back(f);
      in_flight_.pop_front();
    }
    Clock::time_point now = Clock::now();
    for (InFlight& f : lost) {
      if (now - f.written > kResendWindow || f.resends >= kMaxResends) continue;
      if (f.bytes.size() % 5 != 0) continue;  // only whole packets are written again
      std::vector<unsigned char> bytes = f.bytes;
      size_t written = write_and_settle_locked(bytes);
      bytes.resize(written);
      if (written > 0) in_flight_.push_back({bytes, f.written, f.resends + 1});
    }
  }

  std::mutex mutex_;
  bool started_ = false;
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
  int inotify_ = -1;
  std::string slave_path_;
  std::deque<InFlight> in_flight_;
  std::thread thread_;
};

TouchPanel& panel() {
  static TouchPanel* p = new TouchPanel;
  return *p;
}

bool parse_coordinate(const std::string& t, int limit, int* v) {
  if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  *v = std::atoi(t.c_str());
  return *v < limit;
}

}  // namespace

bool touch_start() { return panel().start(); }
std::string touch_device() { return panel().device(); }

void register_touch_verbs() {
  // "touch X Y": a tap at screen point (X, Y), 0 <= X < 320, 0 <= Y < 240.
  control_register("touch", [](const std::string& args) -> std::string {
    std::vector<std::string> f = split_list(args, ' ');
    int x = 0, y = 0;
    if (f.size() != 2 || !parse_coordinate(f[0], kScreenWidth, &x) || !parse_coordinate(f[1], kScreenHeight, &y))
      return "ERR usage: touch X Y (0-319 0-239)";
    return panel().touch(x, y);
  });
}

}  // namespace pc
