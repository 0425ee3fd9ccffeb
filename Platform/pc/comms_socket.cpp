// TCP side of the host link: connecting with a time-out, waiting on a socket
// until a deadline, and the plain (non-TLS) stream.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "comms_stream.h"
#include "pc_internal.h"

namespace pc::comms {

namespace {

// Connects to the host over TCP and moves bytes until a deadline. Sockets are non-blocking: the
// plain stream tries the call first and waits in wait_fd only when the kernel has no data or no
// room. read_exact and write_all repeat such partial steps until the whole block is through. The
// deadline is a point in time, not a duration, so retries and the steps of one operation share it
// without extending it.
constexpr uint32_t kDefaultTimeoutSeconds = 60;

class PlainStream final : public Stream {
 public:
  explicit PlainStream(Fd fd) : fd_(std::move(fd)) {}
  int fd() const override { return fd_.get(); }

 protected:
  Io read_some(uint8_t* buf, size_t n, Clock::time_point deadline, size_t& done) override {
    done = 0;
    for (;;) {
      ssize_t r = ::recv(fd_.get(), buf, n, 0);
      if (r > 0) {
        done = static_cast<size_t>(r);
        return Io::ok;
      }
      // Zero means end of stream here because read_exact never asks for zero bytes.
      if (r == 0) return Io::closed;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::failed;
      if (!wait_fd(fd_.get(), POLLIN, deadline)) return Io::timeout;
    }
  }

  Io write_some(const uint8_t* buf, size_t n, Clock::time_point deadline, size_t& done) override {
    done = 0;
    for (;;) {
      // MSG_NOSIGNAL: a host that has gone away is an error result, not SIGPIPE.
      ssize_t r = ::send(fd_.get(), buf, n, MSG_NOSIGNAL);
      if (r >= 0) {
        done = static_cast<size_t>(r);
        written_ += done;
        return Io::ok;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::failed;
      if (!wait_fd(fd_.get(), POLLOUT, deadline)) return Io::timeout;
    }
  }

  uint64_t wire_bytes_written() const override { return written_; }

 private:
  Fd fd_;
  uint64_t written_ = 0;
};

// Milliseconds left until the deadline, rounded up; 0 when it has passed.
int remaining_ms(Clock::time_point deadline) {
  // Rounding up keeps poll from giving up just before the deadline: 0.4 ms left becomes 1. A
  // negative count must become 0, since poll takes a negative time-out as endless.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

Clock::time_point deadline_after_seconds(uint32_t seconds) {
  if (seconds == 0) seconds = kDefaultTimeoutSeconds;
  // The product is formed in 64 bits and capped to fit the cast below: 5,000,000 seconds would be
  // 5,000,000,000 ms and becomes 4,294,967,295.
  uint64_t ms = std::min<uint64_t>(uint64_t{seconds} * 1000, UINT32_MAX);
  return Clock::now() + std::chrono::milliseconds(pc::real_ms(static_cast<uint32_t>(ms)));
}

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    // old takes the previous descriptor and closes it at the end of the block; on self-assignment
    // it would close the one being kept, hence the check.
    Fd old(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int Fd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool wait_fd(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // Once the deadline has passed, still look once without waiting, so that
    // what has already arrived is taken.
    int r = ::poll(&p, 1, remaining_ms(deadline));
    // An error or hang-up on the socket also ends the wait with true; the caller's next socket
    // call finds out which.
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

Io Stream::read_exact(uint8_t* buf, size_t n, Clock::time_point deadline, size_t& got) {
  got = 0;
  while (got < n) {
    size_t done = 0;
    Io st = read_some(buf + got, n - got, deadline, done);
    got += done;
    if (st != Io::ok) return st;
  }
  return Io::ok;
}

Io Stream::write_all(const uint8_t* buf, size_t n, Clock::time_point deadline, size_t& wire) {
  const uint64_t before = wire_bytes_written();
  size_t put = 0;
  Io st = Io::ok;
  while (put < n) {
    size_t done = 0;
    st = write_some(buf + put, n - put, deadline, done);
    put += done;
    if (st != Io::ok) break;
  }
  // The difference covers this call alone, as the counter runs for the stream's life. If 600 of
  // 1000 bytes went out before a time-out, a plain stream gives 600.
  wire = static_cast<size_t>(wire_bytes_written() - before);
  return st;
}

Fd connect_tcp(const std::string& host, uint16_t port, Clock::time_point deadline, ConnectError& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
    error = ConnectError::resolve;
    return Fd();
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(list, &::freeaddrinfo);

  error = ConnectError::refused;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    Fd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
    if (!fd) continue;
    int r = ::connect(fd.get(), ai->ai_addr, ai->ai_addrlen);
    if (r != 0 && errno != EINPROGRESS) continue;
    if (r != 0) {
      // Later addresses are not tried: they would share the deadline that is now used up.
      if (!wait_fd(fd.get(), POLLOUT, deadline)) {
        error = ConnectError::timeout;
        return Fd();
      }
      int soerr = 0;
      socklen_t len = sizeof soerr;
      // A socket turns writable when its connect fails as well; SO_ERROR tells the two apart, and
      // a failure moves on to the next address.
      if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &soerr, &len) != 0 || soerr != 0) continue;
    }
    // Requests and replies are single small packets: send them at once.
    int one = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    error = ConnectError::none;
    return fd;
  }
  return Fd();
}

std::unique_ptr<Stream> make_plain_stream(Fd fd) { return std::make_unique<PlainStream>(std::move(fd)); }

}  // namespace pc::comms
