// PPP link and socket calls of the network library. The sockets are the PC's
// own (POSIX, IPv4); the PPP link is a stand-in: PPPCheck reports the link up
// once PPPLogin succeeded and down after PPPLogout, unless scripted. Every call's
// result can be scripted with "ppp result CALL V,..." / "ppp hold CALL V" (CALL:
// check, login, logout, socket, addrset, connect, send, recv, setsockopt, close),
// which then replaces the real call. Calls are recorded ("ppp calls") with their
// names, devices and lengths: no password, no data.
#include "ppp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"
#include "scripted_calls.h"

namespace pc {
namespace {

// Stands in for the terminal's PPP and socket library, so that tests can steer each call. A call
// first asks the script for a result and returns it at once if there is one; otherwise it checks
// its arguments and does the real work. The link is no more than a flag per device, set by
// PPPLogin, cleared by PPPLogout and read by PPPCheck, while the Net calls use real sockets and
// never look at it. Script and flags live in one shared object, which the "ppp" control verb also
// works on.
struct Ppp {
  std::mutex mutex;
  CallScript script{
      {"check", "login", "logout", "socket", "addrset", "connect", "send", "recv", "setsockopt", "close"}};
  // Link state by device number, guarded by mutex; known_device must accept the number before it
  // is used as an index.
  bool up[8] = {};
};

Ppp& ppp() {
  // Created at first use and never deleted, so it stays valid for threads still running while the
  // process exits.
  static Ppp* p = new Ppp;
  return *p;
}

bool known_device(int device) { return device >= 0 && device < 8; }

// Leaves the JSON object open: the caller adds its fields and the closing brace. name goes in
// unescaped, so pass plain literals only.
std::string call_head(const char* name) { return std::string("{\"call\":\"") + name + "\""; }

}  // namespace

void register_ppp_verbs() {
  control_register("ppp", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string sub = args.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trim(args.substr(blank + 1));
    // Takes every link down, then goes on to answer_script_verb with the same word. The lock ends
    // with this block and is not held during that call.
    if (sub == "reset") {
      std::lock_guard<std::mutex> lock(ppp().mutex);
      for (bool& u : ppp().up) u = false;
    }
    if (auto reply = answer_script_verb(ppp().script, sub, rest)) return *reply;
    return "ERR usage: ppp result CALL V,... | hold CALL V|- | calls [clear] | reset";
  });
}

}  // namespace pc

using pc::ppp;

extern "C" {

int PPPCheck(int device) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("check") + ",\"device\":" + std::to_string(device) + "}");
  // A scripted result comes before the device check, so it is returned even for a device number
  // outside 0 to 7.
  if (auto r = p.script.take("check")) return int(*r);
  if (!pc::known_device(device)) return -1;
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.up[device] ? 0 : -1;
}

int PPPLogin(int device, const char* dial, const char* user, const char* password, int auth, int timeoutSeconds) {
  (void)password;
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("login") + ",\"device\":" + std::to_string(device) +
                  ",\"dial\":" + pc::json_text(dial ? dial : "") + ",\"user\":" + pc::json_text(user ? user : "") +
                  ",\"auth\":" + std::to_string(auth) + ",\"timeout\":" + std::to_string(timeoutSeconds) + "}");
  // A scripted login returns here without touching the flag: a scripted 0 does not bring the link
  // up for a later unscripted PPPCheck.
  if (auto r = p.script.take("login")) return int(*r);
  if (!pc::known_device(device) || dial == nullptr) return -1;
  std::lock_guard<std::mutex> lock(p.mutex);
  p.up[device] = true;
  return 0;
}

int PPPLogout(int device) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("logout") + ",\"device\":" + std::to_string(device) + "}");
  if (auto r = p.script.take("logout")) return int(*r);
  if (!pc::known_device(device)) return -1;
  std::lock_guard<std::mutex> lock(p.mutex);
  p.up[device] = false;
  return 0;
}

int NetSocket(int domain, int type, int protocol) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("socket") + "}");
  if (auto r = p.script.take("socket")) return int(*r);
  // Only domain 2 with type 1 is accepted, and the result is an IPv4 stream socket.
  if (domain != 2 || type != 1) return -EINVAL;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  // Failures come back as negative errno values, which cannot be confused with a descriptor, as
  // those are 0 or more.
  return fd < 0 ? -errno : fd;
}

int SockAddrset(NetSockAddr* addr, const char* ip, unsigned short port) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("addrset") + ",\"ip\":" + pc::json_text(ip ? ip : "") +
                  ",\"port\":" + std::to_string(port) + "}");
  if (auto r = p.script.take("addrset")) return int(*r);
  if (addr == nullptr || ip == nullptr) return -1;
  static_assert(sizeof(NetSockAddr) == sizeof(sockaddr_in), "NetSockAddr is a sockaddr_in");
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  // Takes dotted numeric addresses only, no host names. addr is filled after this succeeds, so a
  // failure leaves it untouched.
  if (inet_pton(AF_INET, ip, &in.sin_addr) != 1) return -1;
  std::memcpy(addr, &in, sizeof in);
  return 0;
}

int NetConnect(int socket, const NetSockAddr* addr, int addrLength) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("connect") + "}");
  if (auto r = p.script.take("connect")) return int(*r);
  if (addr == nullptr || addrLength != int(sizeof(sockaddr_in))) return -EINVAL;
  sockaddr_in in;
  std::memcpy(&in, addr, sizeof in);
  return ::connect(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in) < 0 ? -errno : 0;
}

int NetSend(int socket, const void* data, int length, int flags) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("send") + ",\"length\":" + std::to_string(length) + "}");
  if (auto r = p.script.take("send")) return int(*r);
  if (data == nullptr || length < 0) return -EINVAL;
  // MSG_NOSIGNAL turns a write to a closed connection into -EPIPE instead of a SIGPIPE that would
  // end the process. The count returned may be less than length.
  ssize_t n = ::send(socket, data, size_t(length), flags | MSG_NOSIGNAL);
  return n < 0 ? -errno : int(n);
}

int NetRecv(int socket, void* buffer, int size, int flags) {
  pc::Ppp& p = ppp();
  if (auto r = p.script.take("recv")) return int(*r);
  if (buffer == nullptr || size < 0) return -EINVAL;
  ssize_t n = ::recv(socket, buffer, size_t(size), flags);
  // 0 means the peer has closed the stream, or that size was 0.
  return n < 0 ? -errno : int(n);
}

int NetSetsockopt(int socket, int level, int option, const void* value, int length) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("setsockopt") + ",\"level\":" + std::to_string(level) +
                  ",\"option\":" + std::to_string(option) + "}");
  if (auto r = p.script.take("setsockopt")) return int(*r);
  if (value == nullptr || length < 0) return -EINVAL;
  // Only time-outs given as a whole timeval are rescaled; other options go to the system as they
  // are.
  if (level == SOL_SOCKET && (option == SO_RCVTIMEO || option == SO_SNDTIMEO) && length == int(sizeof(timeval))) {
    // The waits run on the platform's time base.
    timeval tv;
    std::memcpy(&tv, value, sizeof tv);
    long long ms = (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
    // Zero means no time-out to the system and must stay zero, so it is not scaled.
    if (ms > 0) {
      // Capped to fit real_ms's 32-bit argument. At time scale 10, a 15 s time-out is 15000 ms and
      // becomes 1500 ms, stored as 1 s and 500000 us.
      uint32_t real = pc::real_ms(uint32_t(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
      tv.tv_sec = real / 1000;
      tv.tv_usec = (real % 1000) * 1000;
    }
    return ::setsockopt(socket, level, option, &tv, sizeof tv) < 0 ? -errno : 0;
  }
  return ::setsockopt(socket, level, option, value, socklen_t(length)) < 0 ? -errno : 0;
}

int NetClose(int socket) {
  pc::Ppp& p = ppp();
  p.script.record(pc::call_head("close") + "}");
  if (auto r = p.script.take("close")) return int(*r);
  return ::close(socket) < 0 ? -errno : 0;
}

}  // extern "C"
