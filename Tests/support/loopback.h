// Loopback TCP helpers for tests of the host link: a listening socket on
// 127.0.0.1 with a kernel-chosen port, and whole reads and writes on a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LoopbackListener {
 public:
  // Listens on 127.0.0.1 with the given backlog (the kernel completes handshakes
  // for up to backlog + 1 connections nobody has accepted yet).
  explicit LoopbackListener(int backlog = 8);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  uint16_t port() const { return port_; }
  int fd() const { return fd_; }
  // Accepts one connection within ms milliseconds; -1 on time-out. The socket
  // is blocking, with 5-second send and receive time-outs.
  int Accept(int ms = 5000) const;

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 that is bound but not listening: connecting is refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

bool WriteAllFd(int fd, const void* data, size_t n);
bool ReadExactFd(int fd, void* data, size_t n);
// Reads one packet with a 2-byte big-endian length in front; "" with ok false
// when the stream ends first.
std::string ReadPrefixedFd(int fd, bool& ok);
// Bytes of a 2-byte big-endian length followed by body.
std::string Prefixed(const std::string& body);
