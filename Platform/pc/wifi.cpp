// Wi-Fi module stand-in. A scan finds the networks of the provisioning (WIFI= in
// home/keys/identity.txt, "ssid:signal,...") or those the control channel set with
// "wifi scan ssid:signal,..."; a connection request gets the result set with
// "wifi connect-result N" (0 at start). Every call is recorded ("wifi calls");
// passwords are never recorded.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "identity.h"
#include "pc_internal.h"
#include "pc_private.h"
#include "wifi.h"

namespace pc {
namespace {

constexpr size_t kMaxSsid = 99;  // the application keeps 100-byte names
constexpr size_t kMaxCalls = 1000;

using Network = std::pair<std::string, uint32_t>;

// "ssid:signal" items separated by ','; nullopt when an item is malformed.
std::optional<std::vector<Network>> parse_networks(const std::string& text) {
  std::vector<Network> nets;
  for (const std::string& item : split_list(text, ',')) {
    size_t colon = item.rfind(':');
    // The last colon splits the item, so a name may contain colons itself: "a:b:70" is the network
    // "a:b" with signal 70. The colon's index equals the name's length, which is why one
    // comparison rejects empty names and another those over 99 bytes. One bad item rejects the
    // whole text.
    if (colon == std::string::npos || colon == 0 || colon > kMaxSsid) return std::nullopt;
    std::string signal = item.substr(colon + 1);
    // Nine digits at most keep the value below 2^32. The digit check also refuses signs and
    // blanks, which strtoul would accept.
    if (signal.empty() || signal.size() > 9 || signal.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    nets.emplace_back(item.substr(0, colon), uint32_t(std::strtoul(signal.c_str(), nullptr, 10)));
  }
  return nets;
}

// State shared by the control channel's verbs and the C functions at the end. Each method holds
// the mutex for its whole run and hands out copies, so no caller keeps a reference into guarded
// data.
class Wifi {
 public:
  std::vector<Network> networks() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Once a list has been scripted it replaces the provisioning for the rest of the run. An empty
    // scripted list counts too and means that a scan finds nothing.
    if (scripted_) return *scripted_;
    // A missing or malformed WIFI value gives an empty list, not an error.
    return parse_networks(identity_value("WIFI").value_or("")).value_or(std::vector<Network>{});
  }

  void script(std::vector<Network> nets) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_ = std::move(nets);
  }

  void set_connect_result(int r) {
    std::lock_guard<std::mutex> lock(mutex_);
    connect_result_ = r;
  }

  int connect_result() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connect_result_;
  }

  // json must be a complete, already escaped JSON object, because calls_json() joins the entries
  // as they are.
  void record(const std::string& json) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The oldest call makes room, so the list never exceeds kMaxCalls.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin());
    calls_.push_back(json);
  }

  std::string calls_json() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = "[";
    for (const std::string& c : calls_) out += (out.size() > 1 ? "," : "") + c;
    return out + "]";
  }

  void clear_calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

 private:
  std::mutex mutex_;
  std::optional<std::vector<Network>> scripted_;
  int connect_result_ = 0;
  std::vector<std::string> calls_;
};

Wifi& wifi() {
  // Never deleted, so the object stays usable while the process exits.
  static Wifi* w = new Wifi;
  return *w;
}

// The text of a fixed-size field up to its terminator.
std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

void register_wifi_verbs() {
  // "wifi scan [ssid:signal,...|-]", "wifi calls [clear]", "wifi connect-result N".
  control_register("wifi", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string sub = args.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trim(args.substr(blank + 1));
    if (sub == "scan") {
      if (rest.empty()) {
        std::string list;
        for (const Network& n : wifi().networks())
          list += (list.empty() ? "" : ",") + n.first + ":" + std::to_string(n.second);
        return list.empty() ? "-" : list;
      }
      if (rest == "-") {
        wifi().script({});
        return "OK";
      }
      auto nets = parse_networks(rest);
      if (!nets) return "ERR usage: wifi scan ssid:signal,... (names of 1 to 99 characters)";
      wifi().script(std::move(*nets));
      return "OK";
    }
    if (sub == "calls") {
      if (rest == "clear") {
        wifi().clear_calls();
        return "OK";
      }
      return rest.empty() ? wifi().calls_json() : "ERR usage: wifi calls [clear]";
    }
    if (sub == "connect-result") {
      char* end = nullptr;
      long r = std::strtol(rest.c_str(), &end, 10);
      if (rest.empty() || *end != 0) return "ERR usage: wifi connect-result N";
      wifi().set_connect_result(int(r));
      return "OK";
    }
    return "ERR usage: wifi scan|calls|connect-result ...";
  });
}

}  // namespace pc

extern "C" {

int wifi_power_control_force(int on) {
  pc::wifi().record("{\"call\":\"power\",\"on\":" + std::to_string(on) + "}");
  return 0;
}

int wifi_scan_ssid(WifiScanEntry* list, int* count) {
  // count carries the capacity of list in and the number of entries filled out. On a -1 return
  // neither is written.
  int capacity = count ? *count : 0;
  if (list == nullptr || count == nullptr || capacity < 1) {
    pc::wifi().record("{\"call\":\"scan\",\"capacity\":" + std::to_string(capacity) + ",\"found\":-1}");
    return -1;
  }
  std::vector<pc::Network> nets = pc::wifi().networks();
  int found = 0;
  for (const pc::Network& n : nets) {
    // Networks beyond the capacity are dropped in list order, without regard to signal.
    if (found == capacity) break;
    WifiScanEntry& e = list[found++];
    // Clearing the entry first also terminates the name, since the copy below leaves at least the
    // last byte untouched.
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.name, n.first.data(), std::min(n.first.size(), sizeof e.name - 1));
    e.signal = n.second;
  }
  *count = found;
  pc::wifi().record("{\"call\":\"scan\",\"capacity\":" + std::to_string(capacity) +
                    ",\"found\":" + std::to_string(found) + "}");
  return 0;
}

int wifi_connect_ssid(const WifiConnectRequest* request) {
  if (request == nullptr) {
    pc::wifi().record("{\"call\":\"connect\",\"result\":-1}");
    return -1;
  }
  int result = pc::wifi().connect_result();
  pc::wifi().record(
      "{\"call\":\"connect\",\"ssid\":" + pc::json_string(pc::field_text(request->ssid, sizeof request->ssid)) +
      ",\"security\":" + std::to_string(request->security) + ",\"signal\":" + std::to_string(request->signal) +
      ",\"result\":" + std::to_string(result) + "}");
  return result;
}

int wifi_disconnect(void) {
  pc::wifi().record("{\"call\":\"disconnect\"}");
  return 0;
}

}  // extern "C"
