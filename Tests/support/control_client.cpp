/*
 * Exchanges newline-terminated commands and replies over a Unix stream socket. The constructor
 * retries until it connects or time runs out; command() then sends the whole line and collects
 * bytes in pending_ until a newline completes the reply. Any send, receive or time-out failure
 * goes through drop(), after which each later command returns an error at once, because nothing
 * reconnects.
 */
#include "control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

int ConnectOnce(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path and its terminator must both fit in sun_path.
  if (path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

ControlClient::ControlClient(const std::string& socketPath, int timeoutMs) : timeout_ms_(timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The connection is tried before the clock is checked, so even a zero time-out gets one attempt.
  while ((fd_ = ConnectOnce(socketPath)) < 0 && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

ControlClient::~ControlClient() {
  if (fd_ >= 0) close(fd_);
}

void ControlClient::drop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  pending_.clear();
}

std::string ControlClient::command(const std::string& line) {
  if (fd_ < 0) return "ERR client: not connected";
  std::string out = line + "\n";
  for (size_t done = 0; done < out.size();) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test; send may also take only part of the line.
    ssize_t n = send(fd_, out.data() + done, out.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The error text is built before drop(), since close() may change errno.
      std::string why = std::string("ERR client: send: ") + std::strerror(errno);
      drop();
      return why;
    }
    done += size_t(n);
  }
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms_);
  for (;;) {
    size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string reply = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return reply;
    }
    // Each round waits only for the time left, so a reply trickling in cannot extend the limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    int r = left > 0 ? poll(&p, 1, int(left)) : 0;
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {  // a late reply would answer the next command: give the connection up
      drop();
      return "ERR client: no reply in time";
    }
    char buf[4096];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      drop();
      return "ERR client: connection closed";
    }
    pending_.append(buf, size_t(n));
  }
}

std::string ControlCommand(const std::string& socketPath, const std::string& line, int timeoutMs) {
  ControlClient c(socketPath, timeoutMs);
  return c.command(line);
}
