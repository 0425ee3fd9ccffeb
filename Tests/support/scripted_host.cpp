// The scripted loopback host of the exchange tests.
#include "scripted_host.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "IsoCodec.h"
#include "config.h"

namespace {

// Field numbers start at 1 and the highest bit of a byte is the lowest field. Field 39 gives byte
// 38 / 8 = 4 and mask 0x80 >> 6 = 0x02.
void SetBit(TranObj& t, int n, bool on) {
  uint8_t mask = static_cast<uint8_t>(0x80 >> ((n - 1) % 8));
  if (on)
    t.IsoFields.ucBitMap[(n - 1) / 8] |= mask;
  else
    t.IsoFields.ucBitMap[(n - 1) / 8] &= static_cast<uint8_t>(~mask);
}

}  // namespace

// thread_ is the last member, so the listener, the mutex and the script exist before Serve uses
// them. A new member that Serve needs must be declared above it.
ScriptedHost::ScriptedHost() : thread_([this] { Serve(); }) {}

ScriptedHost::~ScriptedHost() {
  {
    // The lock ends with this block, before the join: Serve takes the same mutex to read stop_ and
    // could not finish if it were held. Its waits are short, so it notices the flag soon.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  thread_.join();
}

void ScriptedHost::Push(const HostStep& step) {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.push_back(step);
}

std::vector<std::string> ScriptedHost::Mtis() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const TranObj& t : requests_) out.emplace_back(t.IsoFields.szMsgCode);
  return out;
}

std::vector<TranObj> ScriptedHost::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// The port is read from the listener, so the store has to be written again for each new host
// object.
void ScriptedHost::Configure() const {
  auto put = [](const char* key, const std::string& value) { PutCfgData(key, value.data(), (int)value.size()); };
  put("TRANSACTION.MEDIA", "IP");
  put("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1");
  put("TMS_ZORVA.HOST.TCP.PORT", std::to_string(port()));
  put("ACQS._1.HOST.ETH._1.SSL", "N");
  put("TRANSACTION.TIMEOUT.CONNECT.ETH", "2");
  put("TRANSACTION.TIMEOUT.RECEIVE.ETH", "1");
}

// Serves one connection at a time, but any number of requests on it. A second connection waits
// until the first is closed by the terminal or by a kClose step.
void ScriptedHost::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    int fd = listener_.Accept(50);
    if (fd < 0) continue;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      int ready = poll(&p, 1, 50);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Leaves only the inner loop, so that the connection is closed below before the outer loop
        // sees stop_ and returns.
        if (stop_) break;
      }
      if (ready <= 0) continue;
      bool ok = false;
      std::string packet = ReadPrefixedFd(fd, ok);
      if (!ok) break;
      Answer(fd, packet);
    }
    close(fd);
  }
}

// The first five bytes are the TPDU and the message follows. A packet that is too short or cannot
// be decoded is neither recorded nor answered, and it uses up no step of the script.
void ScriptedHost::Answer(int fd, const std::string& packet) {
  if (packet.size() < 15) return;
  TranObj req;
  // Fields the request does not carry must read as empty strings; the test of szRrn further down
  // depends on it.
  std::memset(&req, 0, sizeof req);
  int used = 0;
  if (IsoUnpackUsed(g_IsoFieldDefinition, reinterpret_cast<const unsigned char*>(packet.data()) + 5,
                    (int)packet.size() - 5, &req.IsoFields, &used) != 0)
    return;
  // A default step is a reply with code 00, which is what makes an empty script approve.
  HostStep step;
  int seq = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(req);
    seq = (int)requests_.size();
    if (!steps_.empty()) {
      step = steps_.front();
      steps_.pop_front();
    }
  }
  // With no reply the connection stays open and the terminal runs into its receive time-out. With
  // kClose both directions are shut down here, while closing the descriptor stays with Serve.
  if (step.kind == HostStep::kNoReply) return;
  if (step.kind == HostStep::kClose) {
    shutdown(fd, SHUT_RDWR);
    return;
  }
  // The reply starts as a copy of the request, so fields not touched below are echoed.
  TranObj rep = req;
  if (step.mti.empty()) {
    // "0200" becomes 200 + 10 = 210 and is printed as "0210"; the leading zero comes from the
    // format.
    int mti = (std::atoi(req.IsoFields.szMsgCode) + 10) % 10000;
    std::snprintf(rep.IsoFields.szMsgCode, sizeof rep.IsoFields.szMsgCode, "%04d", mti);
  } else {
    std::snprintf(rep.IsoFields.szMsgCode, sizeof rep.IsoFields.szMsgCode, "%s", step.mti.c_str());
  }
  // Clearing the bit drops a field from the reply though its value stays in the copy. Card number,
  // track 2, PIN block and MAC are not echoed; 12, 13, 37 and 48 return only if the code below
  // sets their bits again.
  for (int bit : {2, 35, 52, 64, 48, 62, 12, 13, 37}) SetBit(rep, bit, false);
  std::snprintf(rep.IsoFields.szRespCode, sizeof rep.IsoFields.szRespCode, "%s", step.code.c_str());
  SetBit(rep, 39, true);
  bool financialRequest =
      std::strcmp(req.IsoFields.szMsgCode, "0200") == 0 || std::strcmp(req.IsoFields.szMsgCode, "0100") == 0;
  // The reference number comes from the count of requests so far: an approval of the third request
  // carries 000000700003.
  if (financialRequest && step.code == "00" && step.rrn) {
    std::snprintf(rep.IsoFields.szRrn, sizeof rep.IsoFields.szRrn, "%012d", 700000 + seq);
    SetBit(rep, 37, true);
  } else if (!financialRequest && req.IsoFields.szRrn[0]) {
    // Other messages, such as a reversal, get back the reference number they sent; the copy still
    // holds it, so setting the bit is enough.
    SetBit(rep, 37, true);
  }
  if (!step.field48.empty()) {
    IsoSetVarField(g_IsoFieldDefinition, &rep.IsoFields, 48, step.field48.data(), (int)step.field48.size());
    SetBit(rep, 48, true);
  }
  if (!step.procCode.empty()) {
    std::snprintf(rep.IsoFields.szProcCode, sizeof rep.IsoFields.szProcCode, "%s", step.procCode.c_str());
    SetBit(rep, 3, true);
  }
  if (!step.hostTime.empty()) {
    std::snprintf(rep.IsoFields.szLocalTime, sizeof rep.IsoFields.szLocalTime, "%s", step.hostTime.c_str());
    SetBit(rep, 12, true);
  }
  if (!step.hostDate.empty()) {
    std::snprintf(rep.IsoFields.szLocalDate, sizeof rep.IsoFields.szLocalDate, "%s", step.hostDate.c_str());
    SetBit(rep, 13, true);
  }
  unsigned char out[1100];
  int len = 0;
  // Success is 1 here, whereas the unpacking call above reports it as 0.
  if (IsoPack(g_IsoFieldDefinition, &rep.IsoFields, out, sizeof out, &len) != 1) return;
  // The request's TPDU goes back unchanged in front of the packed message, and the length prefix
  // is added around both.
  std::string body = packet.substr(0, 5) + std::string(reinterpret_cast<char*>(out), len);
  std::string framed = Prefixed(body);
  WriteAllFd(fd, framed.data(), framed.size());
}
