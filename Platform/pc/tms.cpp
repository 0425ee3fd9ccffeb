// The terminal-management download library on the PC (see tms.h): scripted
// results, recorded calls, the last request kept. Control verb "tms":
//   tms download V,V,...   the next downloads return these values, one each (then 0)
//   tms update V,V,...     the next updates return these values, one each (then 0)
//   tms tasks N            the task count a successful update reports (default 1)
//   tms request            the last download request as 136 hexadecimal digits ("-" none)
//   tms calls [clear]      the recorded calls as a JSON array
//   tms reset              forgets all of it
#include "tms.h"

#include <string.h>

#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "display_frame.h"
#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"

namespace pc {
namespace {

struct TmsState {
  std::mutex mutex;
  std::deque<long> downloads, updates;
  int tasks = 1;
  bool haveRequest = false;
  uint8_t request[TMS_REQUEST_SIZE] = {0};
  std::vector<std::string> calls;

  void record(const std::string& json) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(json);
  }
  long take(std::deque<long>& queue) {
    std::lock_guard<std::mutex> lock(mutex);
    if (queue.empty()) return 0;
    long v = queue.front();
    queue.pop_front();
    return v;
  }
};

TmsState& tms() {
  static TmsState state;
  return state;
}

int32_t word_at(const uint8_t* p, int offset) {
  int32_t v;
  memcpy(&v, p + offset, sizeof v);
  return v;
}

std::optional<std::deque<long>> parse_values(const std::string& text) {
  std::deque<long> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    std::string item = trim(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    char* end = nullptr;
    long v = std::strtol(item.c_str(), &end, 0);
    if (item.empty() || *end != 0) return std::nullopt;
    out.push_back(v);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

std::string hex_of(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

}  // namespace

void register_tms_verbs() {
  control_register("tms", [](const std::string& args) -> std::string {
    size_t blank = args.find(' ');
    std::string sub = args.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : trim(args.substr(blank + 1));
    TmsState& s = tms();
    if (sub == "download" || sub == "update") {
      auto values = parse_values(rest);
      if (!values) return "ERR usage: tms " + sub + " V,V,...";
      std::lock_guard<std::mutex> lock(s.mutex);
      std::deque<long>& q = sub == "download" ? s.downloads : s.updates;
      q.insert(q.end(), values->begin(), values->end());
      return "OK";
    }
    if (sub == "tasks") {
      char* end = nullptr;
      long n = std::strtol(rest.c_str(), &end, 10);
      if (rest.empty() || *end != 0) return "ERR usage: tms tasks N";
      std::lock_guard<std::mutex> lock(s.mutex);
      s.tasks = int(n);
      return "OK";
    }
    if (sub == "request") {
      std::lock_guard<std::mutex> lock(s.mutex);
      return s.haveRequest ? hex_of(s.request, sizeof s.request) : "-";
    }
    if (sub == "calls") {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (rest == "clear") {
        s.calls.clear();
        return "OK";
      }
      if (!rest.empty()) return "ERR usage: tms calls [clear]";
      std::string out = "[";
      for (size_t i = 0; i < s.calls.size(); ++i) out += (i ? "," : "") + s.calls[i];
      return out + "]";
    }
    if (sub == "reset") {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.downloads.clear();
      s.updates.clear();
      s.tasks = 1;
      s.haveRequest = false;
      memset(s.request, 0, sizeof s.request);
      s.calls.clear();
      return "OK";
    }
    return "ERR usage: tms download|update|tasks|request|calls|reset ...";
  });
}

}  // namespace pc

extern "C" {

int tmsSetDispLang(int lang) {
  pc::tms().record("{\"call\":\"tmsSetDispLang\",\"lang\":" + std::to_string(lang) + "}");
  return 0;
}

int tmsSetModemHead(const char* head) {
  pc::tms().record("{\"call\":\"tmsSetModemHead\",\"head\":" + pc::json_text(head ? head : "") + "}");
  return 0;
}

int tmsDownload(const void* request) {
  pc::TmsState& s = pc::tms();
  if (request == nullptr) {
    s.record("{\"call\":\"tmsDownload\",\"result\":-1}");
    return -1;
  }
  const uint8_t* r = static_cast<const uint8_t*>(request);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    memcpy(s.request, r, TMS_REQUEST_SIZE);
    s.haveRequest = true;
  }
  char tid[17] = {0};
  memcpy(tid, r + 20, 16);
  long result = s.take(s.downloads);
  s.record("{\"call\":\"tmsDownload\",\"medium\":" + std::to_string(pc::word_at(r, 12)) +
           ",\"handle\":" + std::to_string(pc::word_at(r, 16)) + ",\"tid\":" + pc::json_text(tid) +
           ",\"result\":" + std::to_string(result) + "}");
  return int(result);
}

int tmsUpdate(int flag, int* tasks, int* other) {
  pc::TmsState& s = pc::tms();
  long result = s.take(s.updates);
  int n;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    n = s.tasks;
  }
  if (result >= 0) {
    if (tasks) *tasks = n;
    if (other) *other = 0;
  }
  s.record("{\"call\":\"tmsUpdate\",\"flag\":" + std::to_string(flag) + ",\"result\":" + std::to_string(result) + "}");
  return int(result);
}

}  // extern "C"
