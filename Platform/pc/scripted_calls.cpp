// Scripted results and call records shared by the communication stand-ins.
#include "scripted_calls.h"

#include <cstdio>
#include <cstdlib>

#include "pc_text.h"

namespace pc {
namespace {
constexpr size_t kMaxCalls = 2000;
}

std::optional<long long> CallScript::take(const std::string& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto q = queued_.find(call);
  if (q != queued_.end() && !q->second.empty()) {
    long long v = q->second.front();
    q->second.pop_front();
    return v;
  }
  auto h = held_.find(call);
  if (h != held_.end()) return h->second;
  return std::nullopt;
}

bool CallScript::known(const std::string& call) const {
  for (const std::string& n : names_)
    if (n == call) return true;
  return false;
}

bool CallScript::push(const std::string& call, const std::vector<long long>& values) {
  if (!known(call)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  auto& q = queued_[call];
  if (q.size() + values.size() > kMaxQueued) return false;
  q.insert(q.end(), values.begin(), values.end());
  return true;
}

void CallScript::hold(const std::string& call, std::optional<long long> value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (value)
    held_[call] = *value;
  else
    held_.erase(call);
}

void CallScript::record(const std::string& json) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin());
  calls_.push_back(json);
}

std::string CallScript::calls_json() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out = "[";
  for (const std::string& c : calls_) out += (out.size() > 1 ? "," : "") + c;
  return out + "]";
}

void CallScript::clear_calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

void CallScript::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  queued_.clear();
  held_.clear();
  calls_.clear();
}

size_t CallScript::count(const std::string& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string head = "{\"call\":\"" + call + "\"";
  size_t n = 0;
  for (const std::string& c : calls_) n += c.compare(0, head.size(), head) == 0;
  return n;
}

std::optional<std::vector<long long>> parse_number_list(const std::string& text) {
  std::vector<long long> out;
  for (const std::string& item : split_list(text, ',')) {
    if (item.size() > 20) return std::nullopt;
    char* end = nullptr;
    long long v = std::strtoll(item.c_str(), &end, 0);
    if (end == item.c_str() || *end != 0) return std::nullopt;
    out.push_back(v);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> answer_script_verb(CallScript& script, const std::string& sub, const std::string& rest) {
  if (sub == "calls") {
    if (rest == "clear") {
      script.clear_calls();
      return std::string("OK");
    }
    return rest.empty() ? script.calls_json() : std::string("ERR usage: calls [clear]");
  }
  if (sub == "reset") {
    script.reset();
    return std::string("OK");
  }
  if (sub == "result" || sub == "hold") {
    size_t blank = rest.find(' ');
    std::string call = rest.substr(0, blank);
    std::string values = blank == std::string::npos ? "" : trim(rest.substr(blank + 1));
    if (call.empty() || values.empty()) return "ERR usage: " + sub + " CALL " + (sub == "hold" ? "V|-" : "V,V,...");
    if (!script.known(call)) return "ERR no such call: " + call;
    if (sub == "hold" && values == "-") {
      script.hold(call, std::nullopt);
      return std::string("OK");
    }
    auto list = parse_number_list(values);
    if (!list || (sub == "hold" && list->size() != 1)) return std::string("ERR not a number list: ") + values;
    if (sub == "hold")
      script.hold(call, list->front());
    else if (!script.push(call, *list))
      return "ERR at most " + std::to_string(CallScript::kMaxQueued) + " values wait for a call";
    return std::string("OK");
  }
  return std::nullopt;
}

}  // namespace pc

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "pc_internal.h"

namespace pc {

int tcp_connect_within(const std::string& ip, int port, int ms) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  if (port < 1 || port > 65535 || inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) return -EINVAL;
  addr.sin_port = htons(uint16_t(port));
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -errno;
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (rc < 0 && errno != EINPROGRESS) {
    int e = errno;
    ::close(fd);
    return -e;
  }
  if (rc < 0) {
    pollfd p{fd, POLLOUT, 0};
    int n = ::poll(&p, 1, int(real_ms(uint32_t(ms > 0 ? ms : 1))));
    int err = 0;
    socklen_t len = sizeof err;
    if (n <= 0)
      err = n == 0 ? ETIMEDOUT : errno;
    else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0)
      err = errno;
    if (err != 0) {
      ::close(fd);
      return -err;
    }
  }
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int wait_readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int n = ::poll(&p, 1, ms > 0 ? int(real_ms(uint32_t(ms))) : 0);
  if (n < 0) return -errno;
  return n > 0 ? 1 : 0;
}

}  // namespace pc
