#include "loopback.h"

#include <signal.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

namespace {

uint16_t bind_loopback(int fd) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind failed");
  socklen_t len = sizeof a;
  // The bind asked for port 0, so the number the kernel chose has to be read back from the socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

}  // namespace

LoopbackListener::LoopbackListener(int backlog) {
  // A test host writing to a terminal that already hung up (a refused TLS
  // handshake) gets EPIPE, as the terminal does, instead of ending the test.
  signal(SIGPIPE, SIG_IGN);
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  port_ = bind_loopback(fd_);
  if (listen(fd_, backlog) != 0) throw std::runtime_error("listen failed");
}

LoopbackListener::~LoopbackListener() { close(fd_); }

int LoopbackListener::Accept(int ms) const {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, ms) != 1) return -1;
  int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return -1;
  // With these limits a silent peer makes recv or send fail after 5 seconds, so the helpers below
  // return false instead of hanging the test.
  timeval tv{5, 0};
  setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return c;
}

RefusingPort::RefusingPort() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  port_ = bind_loopback(fd_);
}

RefusingPort::~RefusingPort() { close(fd_); }

bool WriteAllFd(int fd, const void* data, size_t n) {
  auto* p = static_cast<const char*>(data);
  while (n > 0) {
    // TCP may take just part of the buffer, so the loop moves on by what was sent. MSG_NOSIGNAL
    // turns a hung-up peer into a false return even where no LoopbackListener has set SIGPIPE
    // aside.
    ssize_t r = send(fd, p, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool ReadExactFd(int fd, void* data, size_t n) {
  auto* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = recv(fd, p, n, 0);
    // Zero means the peer closed early; bytes already received stay in data. A request for n = 0
    // skips the loop and succeeds, which lets an empty packet through.
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

std::string ReadPrefixedFd(int fd, bool& ok) {
  unsigned char len[2];
  ok = false;
  if (!ReadExactFd(fd, len, 2)) return std::string();
  // The high byte comes first: 0x01 0x2C gives 256 + 44 = 300 bytes.
  std::string body((size_t{len[0]} << 8) | len[1], '\0');
  if (!ReadExactFd(fd, body.data(), body.size())) return std::string();
  ok = true;
  return body;
}

std::string Prefixed(const std::string& body) {
  std::string out;
  // Two bytes hold the length, so body must be at most 65535 bytes long.
  out.push_back(static_cast<char>((body.size() >> 8) & 0xFF));
  out.push_back(static_cast<char>(body.size() & 0xFF));
  return out + body;
}
