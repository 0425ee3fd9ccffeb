// A host for tests of the exchange on loopback TCP: reads length-prefixed
// requests (TPDU and ISO 8583 message), decodes them with the terminal's codec
// and answers each by the next step of its script (default: approve).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TranObj.h"
#include "loopback.h"

struct HostStep {
  enum Kind { kReply, kNoReply, kClose } kind = kReply;
  std::string code = "00";  // field 39
  bool rrn = true;          // field 37 in approvals of 0200/0100
  std::string field48;      // field 48 of the reply ("" none)
  std::string hostTime;     // hhmmss of field 12 ("" none)
  std::string hostDate;     // MMDD of field 13 ("" none)
  std::string mti;          // the reply's message type ("" request + 10)
  std::string procCode;     // field 3 of the reply ("" the request's)
};

inline HostStep Approve() { return HostStep(); }
inline HostStep Decline(const std::string& code) {
  HostStep s;
  s.code = code;
  return s;
}
inline HostStep NoReply() {
  HostStep s;
  s.kind = HostStep::kNoReply;
  return s;
}

class ScriptedHost {
 public:
  ScriptedHost();
  ~ScriptedHost();
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  uint16_t port() const { return listener_.port(); }
  // Steps for the next requests, in order; once used up every request is approved.
  void Push(const HostStep& step);
  // Message types of the requests received so far, in order.
  std::vector<std::string> Mtis();
  std::vector<TranObj> Requests();
  // Points the terminal's configuration at this host (plain TCP on "IP", short
  // time-outs).
  void Configure() const;

 private:
  void Serve();
  void Answer(int fd, const std::string& packet);

  LoopbackListener listener_;
  std::mutex mutex_;
  std::deque<HostStep> steps_;
  std::vector<TranObj> requests_;
  bool stop_ = false;
  std::thread thread_;
};
