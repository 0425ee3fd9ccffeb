// Dial-up modem stand-in. Dialling connects a TCP socket to the peer set with
// "modem peer IP:PORT" (a loopback host in tests); the modem's data then flows on
// it. The status follows the call (1 until dial parameters are set, 4 ready to
// dial, 8 connected) unless scripted; every call's result can be scripted through
// "modem result CALL V,..." and "modem hold CALL V" (CALL: open, close, hangup,
// status, statuscall, sent, read, write, dial, setparms, getparms, errno). Calls are
// recorded ("modem calls"); the data is not.
#include "modem.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"
#include "scripted_calls.h"

namespace pc {
namespace {

constexpr int kHandle = 3;
constexpr int kConnectMs = 10000;

struct Modem {
  std::mutex mutex;
  CallScript script{{"open", "close", "hangup", "status", "statuscall", "sent", "read", "write", "dial", "setparms",
                     "getparms", "errno"}};
  bool open = false;
  bool parms_set = false;
  int socket = -1;
  std::string peer_ip;
  int peer_port = 0;
  unsigned char parms[MODEM_DIAL_PARMS_SIZE] = {};

  void drop_line() {
    if (socket >= 0) ::close(socket);
    socket = -1;
  }
};

Modem& modem() {
  static Modem* m = new Modem;
  return *m;
}

bool valid(int handle) { return handle == kHandle && modem().open; }

}  // namespace

void register_modem_verbs() {
  control_register("modem", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string sub = args.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trim(args.substr(blank + 1));
    Modem& m = modem();
    if (sub == "peer") {
      size_t colon = rest.rfind(':');
      if (colon == std::string::npos) return "ERR usage: modem peer IP:PORT";
      int port = std::atoi(rest.c_str() + colon + 1);
      if (port < 1 || port > 65535) return "ERR usage: modem peer IP:PORT";
      std::lock_guard<std::mutex> lock(m.mutex);
      m.peer_ip = rest.substr(0, colon);
      m.peer_port = port;
      return "OK";
    }
    if (sub == "reset") {
      std::lock_guard<std::mutex> lock(m.mutex);
      m.drop_line();
      m.open = m.parms_set = false;
      std::memset(m.parms, 0, sizeof m.parms);
    }
    if (auto reply = answer_script_verb(m.script, sub, rest)) return *reply;
    return "ERR usage: modem peer IP:PORT | result CALL V,... | hold CALL V|- | calls [clear] | reset";
  });
}

}  // namespace pc

using pc::modem;

extern "C" {

int modem_open(const char* device, int mode) {
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"open\",\"device\":" + pc::json_text(device ? device : "") +
                  ",\"mode\":" + std::to_string(mode) + "}");
  if (auto r = m.script.take("open")) return int(*r);
  if (device == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m.mutex);
  m.open = true;
  return pc::kHandle;
}

int modem_close(int handle) {
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"close\"}");
  if (auto r = m.script.take("close")) return int(*r);
  if (!pc::valid(handle)) return -1;
  std::lock_guard<std::mutex> lock(m.mutex);
  m.drop_line();
  m.open = false;
  return 0;
}

int modem_hangup(int handle) {
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"hangup\"}");
  if (auto r = m.script.take("hangup")) return int(*r);
  if (!pc::valid(handle)) return -1;
  std::lock_guard<std::mutex> lock(m.mutex);
  m.drop_line();
  return 0;
}

int modem_get_status(int handle, uint32_t* status) {
  pc::Modem& m = modem();
  if (auto r = m.script.take("statuscall")) return int(*r);
  if (!pc::valid(handle) || status == nullptr) return -1;
  if (auto s = m.script.take("status")) {
    *status = uint32_t(*s);
  } else {
    std::lock_guard<std::mutex> lock(m.mutex);
    *status = m.socket >= 0 ? MODEM_STATUS_CONNECTED : m.parms_set ? MODEM_STATUS_READY : MODEM_STATUS_NEED_PARMS;
  }
  m.script.record("{\"call\":\"status\",\"status\":" + std::to_string(*status) + "}");
  return 0;
}

int modem_wait_until_sent(int handle) {
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"sent\"}");
  if (auto r = m.script.take("sent")) return int(*r);
  return pc::valid(handle) ? 0 : -1;
}

int modem_read_timeout(int handle, void* buffer, int size, int ms) {
  pc::Modem& m = modem();
  if (auto r = m.script.take("read")) return int(*r);
  if (!pc::valid(handle) || buffer == nullptr || size < 0) return -1;
  int fd;
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    fd = m.socket;
  }
  if (fd < 0) return -2;
  int ready = pc::wait_readable(fd, ms);
  if (ready <= 0) return ready;
  ssize_t n = ::recv(fd, buffer, size_t(size), MSG_DONTWAIT);
  if (n == 0) return -3;  // the far end hung up
  if (n < 0) return errno == EAGAIN ? 0 : -3;
  return int(n);
}

int modem_write_timeout(int handle, const void* data, int length, int ms) {
  (void)ms;
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"write\",\"length\":" + std::to_string(length) + "}");
  if (auto r = m.script.take("write")) return int(*r);
  if (!pc::valid(handle) || data == nullptr || length < 0) return -1;
  int fd;
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    fd = m.socket;
  }
  if (fd < 0) return -2;
  ssize_t n = ::send(fd, data, size_t(length), MSG_NOSIGNAL);
  return n < 0 ? -3 : int(n);
}

int modem_dialing(int handle, const char* number) {
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"dial\",\"number\":" + pc::json_text(number ? number : "") + "}");
  if (auto r = m.script.take("dial")) return int(*r);
  if (!pc::valid(handle) || number == nullptr) return -1;
  std::string ip;
  int port;
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    ip = m.peer_ip;
    port = m.peer_port;
  }
  if (ip.empty()) return -3;
  int fd = pc::tcp_connect_within(ip, port, pc::kConnectMs);
  if (fd < 0) return -3;
  std::lock_guard<std::mutex> lock(m.mutex);
  m.drop_line();
  m.socket = fd;
  return 0;
}

int modem_set_dial_parms(int handle, const void* parms) {
  pc::Modem& m = modem();
  m.script.record("{\"call\":\"setparms\"}");
  if (auto r = m.script.take("setparms")) return int(*r);
  if (!pc::valid(handle) || parms == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m.mutex);
  std::memcpy(m.parms, parms, sizeof m.parms);
  m.parms_set = true;
  return 0;
}

int modem_get_dial_parms(int handle, void* parms) {
  pc::Modem& m = modem();
  if (auto r = m.script.take("getparms")) return int(*r);
  if (!pc::valid(handle) || parms == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m.mutex);
  std::memcpy(parms, m.parms, sizeof m.parms);
  return 0;
}

int modem_get_last_errno(int handle) {
  (void)handle;
  if (auto r = modem().script.take("errno")) return int(*r);
  return 0;
}

}  // extern "C"
