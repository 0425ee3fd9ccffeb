// Transport of the host link: a connected byte stream (plain TCP or TLS over TCP)
// whose every read and write waits no later than a deadline. Framing and the
// C interface live in comms.cpp; this layer knows nothing of packets.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pc::comms {

using Clock = std::chrono::steady_clock;

// A deadline `seconds` of platform time from now (0 seconds: the 60-second
// default), scaled to real time by the platform's time scale.
Clock::time_point deadline_after_seconds(uint32_t seconds);

enum class Io {
  ok,       // the whole transfer was done
  timeout,  // the deadline passed first
  closed,   // the peer closed the stream
  failed    // reset, or any other error (TLS included)
};

// A connected stream. Not thread-safe: the caller serialises.
class Stream {
 public:
  virtual ~Stream() = default;
  // Reads exactly n bytes into buf. `got` tells how many arrived, also on failure.
  Io read_exact(uint8_t* buf, size_t n, Clock::time_point deadline, size_t& got);
  // Writes all n bytes. `wire` tells how many bytes reached the socket (for TLS
  // the record bytes), also on failure: 0 means nothing left the terminal.
  Io write_all(const uint8_t* buf, size_t n, Clock::time_point deadline, size_t& wire);
  // Ends the stream politely where the protocol has a way (TLS close_notify),
  // without waiting; the socket is closed by the destructor.
  virtual void shutdown() {}
  virtual int fd() const = 0;

 protected:
  // One step: moves at least one byte (done > 0, Io::ok) or reports why not.
  virtual Io read_some(uint8_t* buf, size_t n, Clock::time_point deadline, size_t& done) = 0;
  virtual Io write_some(const uint8_t* buf, size_t n, Clock::time_point deadline, size_t& done) = 0;
  // Bytes handed to the socket so far.
  virtual uint64_t wire_bytes_written() const = 0;
};

// An owned socket descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  int release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class ConnectError { none, resolve, refused, timeout };

// Connects to host:port (IPv4/IPv6 text or a name; every address it resolves to is
// tried in turn until the deadline). The socket is non-blocking on return.
Fd connect_tcp(const std::string& host, uint16_t port, Clock::time_point deadline, ConnectError& error);

// Waits until fd is readable (POLLIN) or writable (POLLOUT) or the deadline passes.
// false on time-out.
bool wait_fd(int fd, short events, Clock::time_point deadline);

std::unique_ptr<Stream> make_plain_stream(Fd fd);

enum class TlsError { none, setup, handshake, timeout };

// TLS client over a connected socket to host:port: the server certificate must
// chain to a CA of ca_file (PEM) and name `host` (IP address text against its IP
// addresses, any other text against its DNS names). Handshake done by the deadline.
//
// The client context (CA certificates, verification, key-exchange groups) is
// built once per CA file and kept while the file holds the same bytes. A session
// whose certificate was verified on a full handshake is kept per (host, port, CA
// file) and offered on the next connect there; it is dropped when the CA file
// changes, after any failed handshake, when its certificate or lifetime has
// expired, and by forget_tls_state().
std::unique_ptr<Stream> make_tls_stream(Fd fd, const std::string& ca_file, const std::string& host, uint16_t port,
                                        Clock::time_point deadline, TlsError& error);

// Drops every kept TLS context and session: the next connect starts afresh.
void forget_tls_state();

}  // namespace pc::comms
