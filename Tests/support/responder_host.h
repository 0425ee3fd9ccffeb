// A payment host on loopback whose answers a test writes as a function: it
// accepts connections one after another, reads each length-prefixed request,
// unpacks its ISO 8583 message and sends what the responder returns (nothing:
// the connection is closed unanswered). The responder may take its time, so a
// test can hold a reply back. Replies carry no MAC.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TranObj.h"
#include "loopback.h"

class ResponderHost {
 public:
  // The reply body (message type onwards) to a request, "" for none.
  using Responder = std::function<std::string(const IsoFieldBuffers& request)>;
  explicit ResponderHost(Responder responder);
  ~ResponderHost();
  ResponderHost(const ResponderHost&) = delete;
  ResponderHost& operator=(const ResponderHost&) = delete;

  uint16_t port() const { return listener_.port(); }
  // Points TMS_ZORVA.HOST.TCP.IP/PORT of the store at this host (plain TCP, IP).
  void Configure() const;
  // Requests received so far, and connections accepted.
  std::vector<IsoFieldBuffers> requests();
  int connections();

 private:
  void Serve();
  LoopbackListener listener_;
  Responder responder_;
  std::mutex mutex_;
  std::vector<IsoFieldBuffers> requests_;
  int connections_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// A reply body: message type, then the fields whose numbers are listed, taken
// from fields ("" when it cannot be packed).
std::string PackReplyBody(const char* mti, const IsoFieldBuffers& fields, const std::vector<int>& bits);
// The answer to request: its message type + 10, fields 3, 11, 12, 13, 24, code
// in 39, 41 (the request's, or tid), 42 (mid) and 48 when given.
std::string AnswerRequest(const IsoFieldBuffers& request, const char* code, const char* tid = nullptr,
                          const char* mid = nullptr, const std::string& field48 = "");
