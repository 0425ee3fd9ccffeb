// The control channel: a Unix socket in home/app through which tests and the
// termctl tool drive the terminal. One command a line, one reply a line; several
// clients may be connected at once. Device modules register the verbs they answer.
//
// One listener thread serves every client with poll(): it sleeps until a client
// connects, sends or can take more of its reply, or until the next client's idle
// time-out, so an idle channel costs no CPU. A client that stops reading its
// replies is no longer read from once kMaxPendingOutput bytes wait for it, and any
// client that makes no progress for the idle time-out is closed.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"

namespace pc {
namespace {

constexpr size_t kMaxLine = 64 * 1024;
constexpr size_t kMaxClients = 64;
// Replies waiting for a client that does not read them: past this, the client's
// further lines wait unread (in its socket), so it cannot make the program grow.
constexpr size_t kMaxPendingOutput = 1024 * 1024;
// A client that neither sends nor takes replies for this long is closed, so idle
// connections cannot hold every place of kMaxClients.
constexpr long kDefaultIdleMs = 60000;

struct Registry {
  std::mutex mutex;
  std::map<std::string, ControlHandler> verbs;
};

// The module singletons live until the process ends (never destroyed), so the
// listener thread can never see them torn down while the program exits.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// A reply as one line: its line ends become blanks.
std::string one_line(std::string reply) {
  for (char& ch : reply)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return reply;
}

std::vector<std::string> verb_names() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& v : r.verbs) names.push_back(v.first);
  return names;
}

void ensure_builtin_verbs() {
  static std::once_flag once;
  std::call_once(once, [] {
    control_register("ping", [](const std::string&) { return std::string("pong"); });
    control_register("help", [](const std::string&) {
      std::string list;
      for (const std::string& v : verb_names()) list += (list.empty() ? "" : " ") + v;
      return list;
    });
    register_timebase_verbs();
    register_system_verbs();
    register_keypad_verbs();
    register_mag_verbs();
    register_touch_verbs();
    register_serial_verbs();
    register_wifi_verbs();
    register_prninit_verbs();
    register_tms_verbs();
    register_modem_verbs();
    register_ppp_verbs();
    register_wnet_verbs();
    register_netif_verbs();
  });
}

using Clock = std::chrono::steady_clock;

// A client's idle time-out: QEL_CONTROL_IDLE_MS when set to a number of
// milliseconds from 1 to a day (tests shorten it), else kDefaultIdleMs.
std::chrono::milliseconds idle_timeout() {
  if (const char* env = std::getenv("QEL_CONTROL_IDLE_MS")) {
    char* end = nullptr;
    long long ms = std::strtoll(env, &end, 10);
    if (end != env && *end == 0 && ms > 0 && ms <= 86400000) return std::chrono::milliseconds(ms);
  }
  return std::chrono::milliseconds(kDefaultIdleMs);
}

struct Client {
  int fd = -1;
  std::string in;
  std::string out;
  bool closing = false;             // close once the replies are sent
  bool eof = false;                 // the client sent its last byte
  Clock::time_point last_progress;  // last byte read from or written to it

  // Whether the reply queue is full: no further command line is answered (nor read)
  // until the client has taken some of it.
  bool full() const { return out.size() >= kMaxPendingOutput; }
  bool wants_input() const { return !closing && !eof && !full(); }
};

class Server {
 public:
  void start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) return;
    ensure_builtin_verbs();
    idle_ = idle_timeout();
    std::string path = home_path("app/control.sock");
    int fd = open_listener(path);
    if (fd < 0) return;
    wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
      close(fd);
      unlink(path.c_str());
      std::fprintf(stderr, "platform: control channel: eventfd: %s\n", std::strerror(errno));
      return;
    }
    listen_fd_ = fd;
    {
      std::lock_guard<std::mutex> plock(path_mutex_);
      path_ = path;
      owner_pid_ = getpid();
    }
    static std::once_flag cleanup;
    std::call_once(cleanup, [] { std::atexit([] { control_remove_socket(); }); });
    thread_ = std::thread([this] { run(); });
  }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return;
    uint64_t one = 1;
    if (write(wake_fd_, &one, sizeof one) < 0) std::perror("platform: control channel wake");
    thread_.join();
    close(wake_fd_);
    close(listen_fd_);
    wake_fd_ = listen_fd_ = -1;
    remove_socket();
    std::lock_guard<std::mutex> plock(path_mutex_);
    path_.clear();
  }

  std::string path() {
    std::lock_guard<std::mutex> lock(path_mutex_);
    return path_;
  }

  // Unlinks the socket file, only in the process that made it (a forked child
  // ending must not take the parent's channel away).
  void remove_socket() {
    std::lock_guard<std::mutex> lock(path_mutex_);
    if (!path_.empty() && owner_pid_ == getpid()) unlink(path_.c_str());
  }

 private:
  // Binds and listens on path; a socket file left by an ended process is removed
  // first, one that a live process still answers on is left alone.
  static int open_listener(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string bind_path = path;
    if (bind_path.size() >= sizeof addr.sun_path) {
      // Too long for a socket address: bind relative to the working directory,
      // which is home/app when the program runs as it should.
      std::error_code ec;
      if (std::filesystem::equivalent(std::filesystem::path(path).parent_path(), std::filesystem::current_path(ec), ec))
        bind_path = "control.sock";
      else {
        std::fprintf(stderr, "platform: control channel path too long: %s\n", path.c_str());
        return -1;
      }
    }
    std::memcpy(addr.sun_path, bind_path.c_str(), bind_path.size() + 1);

    struct stat st {};
    if (lstat(bind_path.c_str(), &st) == 0) {
      if (!S_ISSOCK(st.st_mode)) {
        std::fprintf(stderr, "platform: control channel: %s exists and is not a socket\n", path.c_str());
        return -1;
      }
      int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      bool live = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      if (probe >= 0) close(probe);
      if (live) {
        std::fprintf(stderr, "platform: control channel %s is in use by another process\n", path.c_str());
        return -1;
      }
      unlink(bind_path.c_str());
    }

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      std::fprintf(stderr, "platform: control channel: socket: %s\n", std::strerror(errno));
      return -1;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
      std::fprintf(stderr, "platform: control channel %s: %s\n", path.c_str(), std::strerror(errno));
      close(fd);
      return -1;
    }
    chmod(bind_path.c_str(), 0600);
    return fd;
  }

  void run() {
    std::vector<Client> clients;
    std::vector<pollfd> fds;
    for (;;) {
      fds.clear();
      fds.push_back({wake_fd_, POLLIN, 0});
      fds.push_back({listen_fd_, POLLIN, 0});
      Clock::time_point now = Clock::now();
      Clock::time_point next_idle = Clock::time_point::max();
      for (const Client& c : clients) {
        short events = c.wants_input() ? POLLIN : 0;
        if (!c.out.empty()) events |= POLLOUT;
        fds.push_back({c.fd, events, 0});
        next_idle = std::min(next_idle, c.last_progress + idle_);
      }
      int wait_ms = -1;
      if (next_idle != Clock::time_point::max())
        wait_ms = next_idle <= now ? 0 : int(std::chrono::ceil<std::chrono::milliseconds>(next_idle - now).count());
      if (poll(fds.data(), fds.size(), wait_ms) < 0) {
        if (errno == EINTR) continue;
        std::perror("platform: control channel poll");
        break;
      }
      if (fds[0].revents & POLLIN) break;
      // Clients are served, and those done or idle removed, before new ones are
      // accepted: fds and clients match, and a place given up is free for them.
      now = Clock::now();
      for (size_t i = 0; i + 2 < fds.size() && i < clients.size(); ++i) serve(clients[i], fds[i + 2].revents, now);
      for (size_t i = 0; i < clients.size();) {
        Client& c = clients[i];
        bool idle = c.fd >= 0 && now - c.last_progress >= idle_;
        if (idle && c.out.empty()) {
          const char msg[] = "ERR idle for too long\n";
          (void)!send(c.fd, msg, sizeof msg - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        if (c.fd < 0 || idle || (c.closing && c.out.empty())) {
          if (c.fd >= 0) close(c.fd);
          clients.erase(clients.begin() + long(i));
        } else {
          ++i;
        }
      }
      if (fds[1].revents & POLLIN) accept_clients(clients, now);
    }
    for (Client& c : clients) close(c.fd);
  }

  void accept_clients(std::vector<Client>& clients, Clock::time_point now) {
    for (;;) {
      int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      if (clients.size() >= kMaxClients) {
        const char msg[] = "ERR too many clients\n";
        (void)!send(fd, msg, sizeof msg - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        close(fd);
        continue;
      }
      Client c;
      c.fd = fd;
      c.last_progress = now;
      clients.push_back(std::move(c));
    }
  }

  static void answer(Client& c, const std::string& line) { c.out += control_dispatch(line) + "\n"; }

  // Answers the complete lines received while the reply queue has room; once the
  // client has sent its last byte and every line before it is answered, answers an
  // unterminated last line and closes.
  static void answer_lines(Client& c) {
    size_t nl;
    while (!c.closing && !c.full() && (nl = c.in.find('\n')) != std::string::npos) {
      std::string line = c.in.substr(0, nl);
      c.in.erase(0, nl + 1);
      answer(c, line);
    }
    if (c.closing || c.in.find('\n') != std::string::npos) return;
    if (c.in.size() > kMaxLine) {
      c.out += "ERR line too long\n";
      c.in.clear();
      c.closing = true;
    } else if (c.eof) {
      if (!c.in.empty() && !c.full()) {
        answer(c, c.in);
        c.in.clear();
      }
      if (c.in.empty()) c.closing = true;
    }
  }

  static void serve(Client& c, short revents, Clock::time_point now) {
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && c.wants_input()) {
      char buf[4096];
      while (c.wants_input() && c.in.find('\n') == std::string::npos) {
        ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
          c.in.append(buf, size_t(n));
          c.last_progress = now;
        } else if (n == 0) {
          c.eof = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
          break;
        } else {
          close(c.fd);
          c.fd = -1;
          return;
        }
        answer_lines(c);
      }
    }
    // Replies go out as the client takes them; room made in the queue lets the
    // lines still waiting be answered.
    while (!c.out.empty()) {
      ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.out.erase(0, size_t(n));
        c.last_progress = now;
        answer_lines(c);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      close(c.fd);  // the client went away
      c.fd = -1;
      return;
    }
  }

  std::mutex mutex_;       // start and stop
  std::mutex path_mutex_;  // path_ and owner_pid_
  std::thread thread_;
  int listen_fd_ = -1;
  int wake_fd_ = -1;
  std::chrono::milliseconds idle_{kDefaultIdleMs};
  std::string path_;
  pid_t owner_pid_ = 0;
};

Server& server() {
  static Server* s = new Server;
  return *s;
}

}  // namespace

void control_register(const std::string& verb, ControlHandler handler) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.verbs[verb] = std::move(handler);
}

std::string control_dispatch(const std::string& line) {
  ensure_builtin_verbs();
  std::string text = trim(line);
  if (text.empty()) return "ERR empty command";
  size_t blank = text.find_first_of(" \t");
  std::string verb = text.substr(0, blank);
  std::string args = blank == std::string::npos ? "" : trim(text.substr(blank));

  ControlHandler handler;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.verbs.find(verb);
    if (it != r.verbs.end()) handler = it->second;
  }
  if (!handler) return one_line("ERR unknown command: " + verb + " (try help)");

  std::string reply;
  try {
    reply = handler(args);
  } catch (const std::exception& e) {
    reply = std::string("ERR ") + e.what();
  }
  if (reply.empty()) reply = "OK";
  return one_line(std::move(reply));
}

void control_start() { server().start(); }
void control_stop() { server().stop(); }
std::string control_socket_path() { return server().path(); }
void control_remove_socket() { server().remove_socket(); }

}  // namespace pc
