// Scripted answers and call records of the communication stand-ins (modem, PPP and
// sockets, wireless module, network interfaces). Each family keeps one CallScript:
// per call name a queue of results taken one call at a time, and a held result
// given to every call once the queue is empty; each call is recorded as a JSON
// object without secrets.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display_frame.h"  // json_text

namespace pc {

class CallScript {
 public:
  // calls: the names that can be scripted (others are refused).
  explicit CallScript(std::vector<std::string> calls) : names_(std::move(calls)) {}
  bool known(const std::string& call) const;
  // The next scripted result of call: the queue's first, else the held one.
  std::optional<long long> take(const std::string& call);
  // false (nothing queued) for an unknown call or when its queue would pass
  // kMaxQueued values.
  bool push(const std::string& call, const std::vector<long long>& values);
  static constexpr size_t kMaxQueued = 256;
  void hold(const std::string& call, std::optional<long long> value);
  void record(const std::string& json);
  std::string calls_json();
  void clear_calls();
  // Forgets every queue, held result and record.
  void reset();
  // How many calls named call were recorded (records start {"call":"NAME"...).
  size_t count(const std::string& call);

 private:
  const std::vector<std::string> names_;
  std::mutex mutex_;
  std::map<std::string, std::deque<long long>> queued_;
  std::map<std::string, long long> held_;
  std::vector<std::string> calls_;
};

// "V,V,..." of decimal or 0x-hexadecimal numbers, optionally negative.
std::optional<std::vector<long long>> parse_number_list(const std::string& text);

// Answers the subcommands every family verb shares:
//   result CALL V,V,...   the next calls of CALL return these values, one each
//   hold CALL V|-         every later call of CALL returns V (- stops holding)
//   calls [clear]         the recorded calls as a JSON array
//   reset                 forgets all of it
// nullopt when sub is none of them.
std::optional<std::string> answer_script_verb(CallScript& script, const std::string& sub, const std::string& rest);

}  // namespace pc

namespace pc {
// Connects a TCP socket to ip:port (IPv4 dotted text) within ms milliseconds of
// platform time: the blocking socket, or -errno (-110 time-out, -22 bad address).
int tcp_connect_within(const std::string& ip, int port, int ms);
// Waits up to ms milliseconds of platform time until fd is readable (or closed):
// 1 readable, 0 not in time, -errno on failure.
int wait_readable(int fd, int ms);
}  // namespace pc
