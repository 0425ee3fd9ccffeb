// Wireless module stand-in and the TCP calls of the wireless and network library.
// The module keeps a state (off until started; 13 started without a link, 10 with
// one) that the calls move as a module would, unless "wnet state V,..." (one per
// wc_get_state) or "wnet hold state V" script it. wc_wait_ppp_ready delivers the
// codes set with "wnet ppp-codes C,..." to its status callback, then returns its
// scripted result (0 when none). wc_tcpip_connect connects to the request's hosts
// over real TCP, first to second. SIM and cell answers: "wnet simid TEXT", "wnet
// cell AREA CELL", "wnet neighbours KIND A:C,..." after "wnet neighbours-after N"
// empty answers. Results of every call can be scripted with "wnet result CALL
// V,..." / "wnet hold CALL V" (CALL: type, state, setstate, start, stop, param,
// pppready, pppauth, readyclose, pppclose, connect, send, recv, simid, cell,
// neighbours, attach, select). Calls are recorded ("wnet calls") without the PIN,
// the password or the data.
#include "wnet.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"
#include "scripted_calls.h"

namespace pc {
namespace {

struct Wnet {
  std::mutex mutex;
  CallScript script{{"type", "state", "setstate", "start", "stop", "param", "pppready", "pppauth", "readyclose",
                     "pppclose", "connect", "send", "recv", "simid", "cell", "neighbours", "attach", "select"}};
  int state = WNET_STATE_OFF;
  std::vector<int> ppp_codes;
  std::string simid = "89980000000000000000";
  uint32_t area = 11, cell = 22;
  int neighbour_kind = 1;
  int neighbours_after = 0;
  std::vector<WcNeighbourCell> neighbours;
};

Wnet& wnet() {
  static Wnet* w = new Wnet;
  return *w;
}

std::string head(const char* name) { return std::string("{\"call\":\"") + name + "\""; }

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(real_ms(uint32_t(ms)))); }

}  // namespace

void register_wnet_verbs() {
  control_register("wnet", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string sub = args.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trim(args.substr(blank + 1));
    Wnet& w = wnet();
    if (sub == "state") {
      auto list = parse_number_list(rest);
      if (!list) return "ERR usage: wnet state V,...";
      return w.script.push("state", *list) ? "OK" : "ERR too many states waiting";
    }
    if (sub == "ppp-codes") {
      std::vector<int> codes;
      if (rest != "-") {
        auto list = parse_number_list(rest);
        if (!list || list->size() > 64) return "ERR usage: wnet ppp-codes C,...|- (at most 64)";
        for (long long c : *list) codes.push_back(int(c));
      }
      std::lock_guard<std::mutex> lock(w.mutex);
      w.ppp_codes = codes;
      return "OK";
    }
    if (sub == "simid") {
      if (rest.size() > 64) return "ERR SIM identifier too long";
      std::lock_guard<std::mutex> lock(w.mutex);
      w.simid = rest;
      return "OK";
    }
    if (sub == "cell") {
      char* end = nullptr;
      unsigned long long a = std::strtoull(rest.c_str(), &end, 10);
      unsigned long long c = std::strtoull(end, &end, 10);
      if (a > 0xFFFFFFFFull || c > 0xFFFFFFFFull || *end != 0) return "ERR usage: wnet cell AREA CELL";
      std::lock_guard<std::mutex> lock(w.mutex);
      w.area = uint32_t(a);
      w.cell = uint32_t(c);
      return "OK";
    }
    if (sub == "neighbours-after") {
      std::lock_guard<std::mutex> lock(w.mutex);
      w.neighbours_after = std::atoi(rest.c_str());
      return "OK";
    }
    if (sub == "neighbours") {
      size_t b = rest.find(' ');
      int kind = std::atoi(rest.substr(0, b).c_str());
      std::vector<WcNeighbourCell> cells;
      if (b != std::string::npos) {
        for (const std::string& item : split_list(rest.substr(b + 1), ',')) {
          size_t colon = item.find(':');
          if (colon == std::string::npos) return "ERR usage: wnet neighbours KIND AREA:CELL,...";
          cells.push_back({uint32_t(std::strtoul(item.c_str(), nullptr, 0)),
                           uint32_t(std::strtoul(item.c_str() + colon + 1, nullptr, 0))});
        }
      }
      if (cells.size() > 6) return "ERR at most 6 neighbour cells";
      std::lock_guard<std::mutex> lock(w.mutex);
      w.neighbour_kind = kind;
      w.neighbours = cells;
      return "OK";
    }
    if (sub == "reset") {
      std::lock_guard<std::mutex> lock(w.mutex);
      w.state = WNET_STATE_OFF;
      w.ppp_codes.clear();
      w.neighbours.clear();
      w.neighbours_after = 0;
    }
    if (auto reply = answer_script_verb(w.script, sub, rest)) return *reply;
    return "ERR usage: wnet state V,... | ppp-codes C,... | simid TEXT | cell A C | neighbours KIND A:C,... | "
           "neighbours-after N | result CALL V,... | hold CALL V|- | calls [clear] | reset";
  });
}

}  // namespace pc

using pc::head;
using pc::wnet;

extern "C" {

int wc_get_wirelesstype(void) {
  if (auto r = wnet().script.take("type")) return int(*r);
  return 2;
}

int wc_get_state(void) {
  pc::Wnet& w = wnet();
  if (auto r = w.script.take("state")) return int(*r);
  std::lock_guard<std::mutex> lock(w.mutex);
  return w.state;
}

int wc_set_state(int command) {
  pc::Wnet& w = wnet();
  w.script.record(head("setstate") + ",\"command\":" + std::to_string(command) + "}");
  if (auto r = w.script.take("setstate")) return int(*r);
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.state == WNET_STATE_OFF) return -1;
  if (command == WNET_SET_LINK || command == WNET_SET_RESUME) w.state = WNET_STATE_LINKED;
  return 0;
}

int wc_start_wnet(void) {
  pc::Wnet& w = wnet();
  w.script.record(head("start") + "}");
  if (auto r = w.script.take("start")) return int(*r);
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.state == WNET_STATE_OFF) w.state = WNET_STATE_IDLE;
  return 0;
}

int wc_stop_wnet(void) {
  pc::Wnet& w = wnet();
  w.script.record(head("stop") + "}");
  if (auto r = w.script.take("stop")) return int(*r);
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.state != WNET_STATE_OFF) w.state = WNET_STATE_IDLE;
  return 0;
}

int wc_param_set(const WcParams* params) {
  pc::Wnet& w = wnet();
  std::string rec = head("param");
  if (params != nullptr)
    rec += ",\"apn\":" + pc::json_text(params->apn ? params->apn : "") +
           ",\"user\":" + pc::json_text(params->user ? params->user : "") +
           ",\"auth\":" + pc::json_text(params->auth ? params->auth : "") + ",\"mode\":" + std::to_string(params->mode);
  w.script.record(rec + "}");
  if (auto r = w.script.take("param")) return int(*r);
  return params == nullptr ? -1 : 0;
}

int wc_wait_ppp_ready(int (*status)(int code), int (*cancel)(void)) {
  pc::Wnet& w = wnet();
  w.script.record(head("pppready") + "}");
  std::vector<int> codes;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    codes = w.ppp_codes;
  }
  for (int code : codes) {
    if (cancel != nullptr && cancel() == 0) return -2;
    if (status != nullptr) status(code);
    pc::sleep_ms(10);
  }
  if (cancel != nullptr && cancel() == 0) return -2;
  if (auto r = w.script.take("pppready")) {
    // A link that failed leaves the module started without one.
    std::lock_guard<std::mutex> lock(w.mutex);
    if (*r != 0 && w.state != WNET_STATE_OFF) w.state = WNET_STATE_IDLE;
    return int(*r);
  }
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.state == WNET_STATE_OFF) return -1;
  w.state = WNET_STATE_LINKED;
  return 0;
}

int wc_get_pppauth(char* out, int size) {
  if (out == nullptr || size < 1) return -1;
  long long value = 1;
  if (auto r = wnet().script.take("pppauth")) value = *r;
  std::snprintf(out, size_t(size), "%lld", value);
  return 0;
}

int wc_ready_pppclose(void) {
  wnet().script.record(head("readyclose") + "}");
  if (auto r = wnet().script.take("readyclose")) return int(*r);
  return 0;
}

int wc_ppp_close(int handle, int mode) {
  pc::Wnet& w = wnet();
  w.script.record(head("pppclose") + ",\"handle\":" + std::to_string(handle < 0 || handle == 1024 ? handle : 0) +
                  ",\"mode\":" + std::to_string(mode) + "}");
  if (auto r = w.script.take("pppclose")) return int(*r);
  // The link's connection is a socket of wc_tcpip_connect.
  if (handle >= 0 && handle != 1024) ::close(handle);
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.state == WNET_STATE_LINKED && mode == 1) w.state = WNET_STATE_IDLE;
  return 0;
}

int wc_tcpip_connect(WcConnectRequest* request) {
  pc::Wnet& w = wnet();
  if (request == nullptr) return -4;
  w.script.record(head("connect") + ",\"ip1\":" + pc::json_text(request->ip1 ? request->ip1 : "") +
                  ",\"ip2\":" + pc::json_text(request->ip2 ? request->ip2 : "") +
                  ",\"port1\":" + std::to_string(request->port1) + ",\"port2\":" + std::to_string(request->port2) +
                  ",\"mode\":" + std::to_string(request->mode) + ",\"link\":" + std::to_string(request->link) +
                  ",\"limit\":" + std::to_string(request->limit_ms) + "}");
  if (auto r = w.script.take("connect")) return int(*r);
  if (request->ip1 == nullptr || request->ip1[0] == 0 || request->limit_ms <= 0) return -4;
  struct Host {
    const char* ip;
    int port;
  } hosts[2] = {{request->ip1, request->port1}, {request->ip2, request->port2}};
  int count = request->ip2 != nullptr && request->ip2[0] != 0 ? 2 : 1;
  for (int n = 0; n < count; n++) {
    if (request->cancel != nullptr && request->cancel() == 0) return -2;
    if (request->status != nullptr) request->status(n == 0 ? 1 : 4);
    int fd = pc::tcp_connect_within(hosts[n].ip, hosts[n].port, request->limit_ms / count);
    if (fd >= 0) {
      request->answered = n + 1;
      return fd;
    }
    if (request->status != nullptr) request->status(fd == -ETIMEDOUT ? (n == 0 ? 2 : 5) : (n == 0 ? 3 : 6));
  }
  return -3;
}

int wc_send_data(int descriptor, const void* data, int length) {
  pc::Wnet& w = wnet();
  w.script.record(head("send") + ",\"length\":" + std::to_string(length) + "}");
  if (auto r = w.script.take("send")) return int(*r);
  if (data == nullptr || length < 0) return -EINVAL;
  const char* p = static_cast<const char*>(data);
  int done = 0;
  while (done < length) {
    ssize_t n = ::send(descriptor, p + done, size_t(length - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -errno;
    done += int(n);
  }
  return done;
}

int wc_recv_data(int descriptor, void* buffer, int size, int seconds, void (*show)(int seconds)) {
  pc::Wnet& w = wnet();
  if (auto r = w.script.take("recv")) return int(*r);
  if (buffer == nullptr || size < 0) return -EINVAL;
  for (int left = seconds; left > 0; left--) {
    if (show != nullptr) show(left);
    int ready = pc::wait_readable(descriptor, 1000);
    if (ready < 0) return ready;
    if (ready == 0) continue;
    ssize_t n = ::recv(descriptor, buffer, size_t(size), MSG_DONTWAIT);
    if (n == 0) return -ECONNRESET;  // the peer closed
    if (n < 0) return errno == EAGAIN ? 0 : -errno;
    return int(n);
  }
  return 0;
}

int wc_get_simid(char* out, int size) {
  pc::Wnet& w = wnet();
  w.script.record(head("simid") + "}");
  if (auto r = w.script.take("simid")) return int(*r);
  if (out == nullptr || size < 1) return -1;
  std::lock_guard<std::mutex> lock(w.mutex);
  std::snprintf(out, size_t(size), "%s", w.simid.c_str());
  return 0;
}

int wc_get_basestationinfo(int mode, uint32_t* area, uint32_t* cell) {
  pc::Wnet& w = wnet();
  w.script.record(head("cell") + ",\"mode\":" + std::to_string(mode) + "}");
  if (auto r = w.script.take("cell")) return int(*r);
  if (area == nullptr || cell == nullptr) return -1;
  std::lock_guard<std::mutex> lock(w.mutex);
  *area = w.area;
  *cell = w.cell;
  return 0;
}

int wc_get_neighbourbasestationinfo(WcNeighbourInfo* info) {
  pc::Wnet& w = wnet();
  w.script.record(head("neighbours") + "}");
  if (auto r = w.script.take("neighbours")) return int(*r);
  if (info == nullptr) return -1;
  std::lock_guard<std::mutex> lock(w.mutex);
  std::memset(info, 0, sizeof *info);
  if (w.neighbours_after > 0) {
    w.neighbours_after--;
    return -1;
  }
  info->kind = w.neighbour_kind;
  info->count = int32_t(w.neighbours.size());
  for (size_t n = 0; n < w.neighbours.size(); n++) info->cells[n] = w.neighbours[n];
  return 0;
}

int wnet_set_attached(int on) {
  pc::Wnet& w = wnet();
  w.script.record(head("attach") + ",\"on\":" + std::to_string(on) + "}");
  if (auto r = w.script.take("attach")) return int(*r);
  return 0;
}

int WnetSelectModule(int module) {
  pc::Wnet& w = wnet();
  w.script.record(head("select") + ",\"module\":" + std::to_string(module) + "}");
  if (auto r = w.script.take("select")) return int(*r);
  return module == 0 || module == 1 ? 0 : -1;
}

}  // extern "C"
