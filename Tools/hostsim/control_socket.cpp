// The control socket (see control_socket.h). One thread serves every client with
// poll(): it sleeps until a client connects, sends a line or can take more of its
// answers, or until the next client's idle time-out. A client's unfinished line
// is held up to the line limit; answers it does not read are held up to
// max_pending, after which its further lines wait unread in its socket; a
// client that makes no progress for the idle time-out is closed, so idle
// clients cannot hold every place.
#include "control_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace hostsim {
namespace {

using Clock = std::chrono::steady_clock;

struct Client {
  int fd = -1;
  std::string in, out;
  bool closing = false;  // close once the answers are sent
  Clock::time_point last_progress;
};

class ControlServer {
 public:
  ControlServer(int listen_fd, Host& host, const ControlLimits& limits)
      : listen_fd_(listen_fd), host_(host), limits_(limits) {}

  void Run() {
    fcntl(listen_fd_, F_SETFL, fcntl(listen_fd_, F_GETFL) | O_NONBLOCK);
    std::vector<pollfd> fds;
    for (;;) {
      fds.clear();
      fds.push_back({listen_fd_, POLLIN, 0});
      for (const Client& c : clients_) {
        short events = WantsInput(c) ? POLLIN : 0;
        if (!c.out.empty()) events |= POLLOUT;
        fds.push_back({c.fd, events, 0});
      }
      if (poll(fds.data(), fds.size(), WaitMs()) < 0) {
        if (errno == EINTR) continue;
        std::perror("hostsim: control socket poll");
        return;
      }
      // Clients are served, and those done or idle removed, before new ones are
      // accepted: fds and clients_ match, and a place given up is free for them.
      Clock::time_point now = Clock::now();
      for (size_t i = 0; i < clients_.size(); ++i) Serve(clients_[i], fds[i + 1].revents, now);
      DropFinished(now);
      if ((fds[0].revents & POLLIN) && !Accept(now)) return;
    }
  }

 private:
  bool WantsInput(const Client& c) const { return !c.closing && c.out.size() < limits_.max_pending; }

  // Until the nearest idle time-out; -1 (no time-out) without clients.
  int WaitMs() const {
    if (clients_.empty()) return -1;
    Clock::time_point next = Clock::time_point::max();
    for (const Client& c : clients_) next = std::min(next, c.last_progress + limits_.idle);
    Clock::time_point now = Clock::now();
    return next <= now ? 0 : int(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
  }

  // Accepts one waiting client; false when the listening socket failed. One a
  // turn, so that the clients gone since are dropped before the next is counted.
  bool Accept(Clock::time_point now) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return true;
      std::perror("hostsim: control socket accept");
      return false;
    }
    if (clients_.size() >= limits_.max_clients) {
      SendNow(fd, "error: too many clients\n");
      close(fd);
      return true;
    }
    Client c;
    c.fd = fd;
    c.last_progress = now;
    clients_.push_back(std::move(c));
    return true;
  }

  static void SendNow(int fd, const std::string& text) {
    (void)!send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // Answers the complete lines while the answers waiting leave room; a line (or
  // the unfinished rest) longer than the limit ends the client.
  void AnswerLines(Client& c) {
    size_t nl;
    while (WantsInput(c) && (nl = c.in.find('\n')) != std::string::npos) {
      if (nl > limits_.max_line) break;
      std::string line = c.in.substr(0, nl);
      c.in.erase(0, nl + 1);
      std::string err = host_.Command(line);
      c.out += err.empty() ? "ok\n" : "error: " + err + "\n";
    }
    if (c.closing) return;
    nl = c.in.find('\n');
    if ((nl == std::string::npos ? c.in.size() : nl) > limits_.max_line) {
      c.out += "error: line too long\n";
      c.in.clear();
      c.closing = true;
    }
  }

  void Serve(Client& c, short revents, Clock::time_point now) {
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && WantsInput(c)) {
      char buf[4096];
      while (WantsInput(c) && c.in.find('\n') == std::string::npos) {
        ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
          c.in.append(buf, size_t(n));
          c.last_progress = now;
          AnswerLines(c);
        } else if (n == 0) {
          c.closing = true;  // the client is done: an unfinished last line is dropped
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
          break;
        } else {
          Close(c);
          return;
        }
      }
    }
    // Answers go out as the client takes them; room made lets the lines still
    // waiting be answered.
    while (!c.out.empty()) {
      ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.out.erase(0, size_t(n));
        c.last_progress = now;
        AnswerLines(c);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      Close(c);  // the client went away
      return;
    }
  }

  static void Close(Client& c) {
    close(c.fd);
    c.fd = -1;
  }

  void DropFinished(Clock::time_point now) {
    for (size_t i = 0; i < clients_.size();) {
      Client& c = clients_[i];
      bool idle = c.fd >= 0 && now - c.last_progress >= limits_.idle;
      if (idle && c.out.empty()) SendNow(c.fd, "error: idle for too long\n");
      if (c.fd < 0 || idle || (c.closing && c.out.empty())) {
        if (c.fd >= 0) close(c.fd);
        clients_.erase(clients_.begin() + long(i));
      } else {
        ++i;
      }
    }
  }

  int listen_fd_;
  Host& host_;
  ControlLimits limits_;
  std::vector<Client> clients_;
};

}  // namespace

void ServeControl(int listen_fd, Host& host, const ControlLimits& limits) {
  ControlServer(listen_fd, host, limits).Run();
}

}  // namespace hostsim
