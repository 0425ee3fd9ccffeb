// hostsim's control socket: script commands from any number of local clients
// up to a limit, one a line, each answered "ok" or "error: ..." on a line.
#pragma once

#include <chrono>
#include <cstddef>

#include "host.h"

namespace hostsim {

struct ControlLimits {
  size_t max_clients = 16;                // one more is told "error: too many clients" and closed
  size_t max_line = 64 * 1024;            // a longer line: "error: line too long", then closed
  size_t max_pending = 1 << 20;           // answers waiting unread: no more lines read past this
  std::chrono::milliseconds idle{60000};  // a client silent this long: "error: idle for too long", closed
};

// Serves the clients of listen_fd (a listening Unix socket) on the calling
// thread, one poll() over them all, until poll or accept fails for good.
void ServeControl(int listen_fd, Host& host, const ControlLimits& limits = {});

}  // namespace hostsim
