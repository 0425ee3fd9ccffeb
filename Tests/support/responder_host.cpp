// A payment host on loopback answering through a test's function.
#include "responder_host.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "IsoCodec.h"
#include "config.h"

ResponderHost::ResponderHost(Responder responder) : responder_(std::move(responder)) {
  // Started in the body, when the members are already built, because Serve uses them at once.
  thread_ = std::thread([this] { Serve(); });
}

ResponderHost::~ResponderHost() {
  {
    // The lock is released before the join: Serve takes the same mutex to see stop_, so holding it
    // here would block both threads for good.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  thread_.join();
}

void ResponderHost::Configure() const {
  std::string p = std::to_string(port());
  // The last argument is the length of the value in bytes and has to follow any change of the
  // text.
  PutCfgData("TMS_ZORVA.HOST.TCP.IP", "127.0.0.1", 9);
  PutCfgData("TMS_ZORVA.HOST.TCP.PORT", p.c_str(), int(p.size()));
  PutCfgData("TRANSACTION.MEDIA", "IP", 2);
  PutCfgData("ACQS._1.HOST.ETH._1.SSL", "N", 1);
  PutCfgData("TRANSACTION.TIMEOUT.CONNECT.ETH", "5", 1);
  PutCfgData("TRANSACTION.TIMEOUT.RECEIVE.ETH", "5", 1);
}

std::vector<IsoFieldBuffers> ResponderHost::requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int ResponderHost::connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

// Serves one connection at a time, with as many requests on it as the client sends; further
// clients wait in the listener's queue.
void ResponderHost::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    // Short waits here and in the poll below let the loop notice stop_ about every 50 ms.
    int fd = listener_.Accept(50);
    if (fd < 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      connections_++;
    }
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      int ready = poll(&p, 1, 50);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) break;
      }
      if (ready <= 0) continue;
      bool ok = false;
      std::string packet = ReadPrefixedFd(fd, ok);
      if (!ok || packet.size() < 15) break;
      IsoFieldBuffers request;
      memset(&request, 0, sizeof request);
      IsoUnpack(g_IsoFieldDefinition, reinterpret_cast<const unsigned char*>(packet.data()) + 5, int(packet.size()) - 5,
                &request);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stored before the responder runs, so a reply that reaches the terminal implies that its
        // request is already in requests().
        requests_.push_back(request);
      }
      // Called on the server thread without the lock, so the responder may call requests(), but
      // data it shares with the test needs its own guard.
      std::string body = responder_(request);
      // An empty body closes the connection unanswered, which lets a test play a host that hangs
      // up.
      if (body.empty()) break;
      // The request's first five bytes go back unchanged in front of the body: a 40-byte body is
      // sent with length 45.
      std::string reply = Prefixed(packet.substr(0, 5) + body);
      if (!WriteAllFd(fd, reply.data(), reply.size())) break;
    }
    close(fd);
  }
}

std::string PackReplyBody(const char* mti, const IsoFieldBuffers& fields, const std::vector<int>& bits) {
  IsoFieldBuffers f = fields;
  snprintf(f.szMsgCode, sizeof f.szMsgCode, "%.4s", mti);
  memset(f.ucBitMap, 0, sizeof f.ucBitMap);
  // Field 1 is the top bit of byte 0; field 39 gives byte 4 and 0x80 >> 6 = 0x02. Only the listed
  // fields are marked, whatever else was copied from the request.
  for (int b : bits) f.ucBitMap[(b - 1) / 8] |= uint8_t(0x80 >> ((b - 1) % 8));
  unsigned char out[1024];
  int len = 0;
  if (IsoPack(g_IsoFieldDefinition, &f, out, sizeof out, &len) != 1) return "";
  return std::string(reinterpret_cast<char*>(out), size_t(len));
}

std::string AnswerRequest(const IsoFieldBuffers& request, const char* code, const char* tid, const char* mid,
                          const std::string& field48) {
  IsoFieldBuffers f = request;
  char mti[5] = {0};
  memcpy(mti, request.szMsgCode, 4);
  // Turns a request type into its reply type, 0200 into 0210.
  mti[2] = char(mti[2] + 1);
  std::vector<int> bits = {3, 11, 12, 13, 24, 39};
  snprintf(f.szLocalTime, sizeof f.szLocalTime, "%s", "101500");
  snprintf(f.szLocalDate, sizeof f.szLocalDate, "%s", "0612");
  snprintf(f.szRespCode, sizeof f.szRespCode, "%.2s", code);
  // The top bit of byte 5 is field 41. With a null tid the terminal number is echoed only if the
  // request carried one, while field 42 is sent only when mid is given.
  bool hasTid = request.ucBitMap[5] & 0x80;
  if (tid != nullptr) snprintf(f.szTermId, sizeof f.szTermId, "%.8s", tid);
  if (hasTid || tid != nullptr) bits.push_back(41);
  if (mid != nullptr) {
    snprintf(f.szMerchantId, sizeof f.szMerchantId, "%.15s", mid);
    bits.push_back(42);
  }
  if (!field48.empty()) {
    IsoSetVarField(g_IsoFieldDefinition, &f, 48, field48.data(), int(field48.size()));
    bits.push_back(48);
  }
  return PackReplyBody(mti, f, bits);
}
