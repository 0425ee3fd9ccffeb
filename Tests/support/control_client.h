// Client of the terminal's control channel for tests: one connection, one command
// line out, one reply line back, each within a time-out.
#pragma once

#include <string>

class ControlClient {
 public:
  // Connects to the socket, retrying until timeoutMs have passed (a program that
  // is starting may not listen yet).
  explicit ControlClient(const std::string& socketPath, int timeoutMs = 10000);
  ~ControlClient();
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Sends line and returns the reply without its newline; "ERR client: ..." when
  // not connected, when sending fails or when no reply came within the time-out
  // (the connection is then given up, so that a late reply cannot answer the next
  // command).
  std::string command(const std::string& line);
  void set_timeout(int ms) { timeout_ms_ = ms; }

 private:
  void drop();

  int fd_ = -1;
  int timeout_ms_;
  std::string pending_;  // received bytes after the last reply line
};

// One command on a fresh connection.
std::string ControlCommand(const std::string& socketPath, const std::string& line, int timeoutMs = 10000);
