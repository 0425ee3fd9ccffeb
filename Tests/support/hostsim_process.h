// The host simulator as a child process on a free port of the loopback, for tests
// that exchange real messages with it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class HostSim {
 public:
  // Starts build/Tools/hostsim/hostsim --home home --port 0 (plus extra arguments).
  explicit HostSim(const std::string& home, const std::vector<std::string>& extra = {});
  ~HostSim();
  HostSim(const HostSim&) = delete;
  HostSim& operator=(const HostSim&) = delete;
  // The port it listens on; empty when it did not start.
  const std::string& port() const { return port_; }
  // Its request log, one JSON line a request.
  std::vector<std::string> Requests() const;

 private:
  std::string home_;
  std::string port_;
  pid_t pid_ = -1;
};

// A string member of a one-line JSON object ("" when absent).
std::string JsonField(const std::string& line, const std::string& name);
// Points the terminal's import file at the simulator's port.
void PointTerminalAt(const std::string& importFile, const std::string& port);
