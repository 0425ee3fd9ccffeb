// Packet exchange figures: MakeReqPacket (pack, frame, retail MAC under the
// stored key) of a purchase and a key-injection request, and ProcRspPacket (the
// reply check, MAC check and unpack into a copy, commit) of a purchase reply
// with and without a MAC, in microseconds per message.
//
// Usage: exchange_bench [iterations (20000)]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ConfigAccess.h"
#include "Des.h"
#include "PacketExchange.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "bench_timing.h"
#include "comms.h"
#include "config.h"
#include "responder_host.h"
#include "temp_home.h"

namespace {

const uint8_t kSecM[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                           0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

void Build(int type) {
  memset(&g_TranObj, 0, sizeof g_TranObj);
  g_TranObj.AcqNo = 1;
  g_TranObj.TransType = type;
  strcpy(g_TranObj.IsoFields.szPan, "5894631234567890");
  strcpy(g_TranObj.IsoFields.szTrack2, "5894631234567890=2512101");
  strcpy(g_TranObj.IsoFields.szAmount, "000000050000");
  SetCommReqField_5390();
  g_TranObj.nCommType = COMMS_MEDIA_IP;
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = argc > 1 ? atoi(argv[1]) : 20000;
  if (iterations < 1) iterations = 1;
  TempHome home;
  OpenConfigStore();
  PutCfgData("TERMINAL.SEC_M", kSecM, 16);

  for (int type : {TRANS_PURCHASE, TRANS_KEY_INJECTION}) {
    Build(type);
    double us = MicrosPerCall(iterations, [] { MakeReqPacket(); });
    printf("MakeReqPacket type %-2d %4u bytes: %.3f us per message\n", type, unsigned(usSendPacketLen), us);
  }

  Build(1);
  MakeReqPacket();
  const TranObj request = g_TranObj;
  IsoFieldBuffers f = request.IsoFields;
  strcpy(f.szRespCode, "00");
  strcpy(f.szRrn, "612345678901");
  std::string body = PackReplyBody("0210", f, {3, 4, 11, 12, 13, 24, 37, 39, 41});
  std::string macced = body;
  macced[9] = char(macced[9] | 0x01);
  unsigned char mac[8];
  CalcRetailMac(mac, reinterpret_cast<const unsigned char*>(macced.data()), int(macced.size()), kSecM);
  macced.append(reinterpret_cast<char*>(mac), 8);
  for (const std::string* reply : {&body, &macced}) {
    std::string packet = std::string(reinterpret_cast<const char*>(request.ucTPDU), 5) + *reply;
    volatile int sink = 0;
    double us = MicrosPerCall(iterations, [&] {
      g_TranObj = request;
      memcpy(sRecvPacketBuff, packet.data(), packet.size());
      usRecvPacketLen = uint32_t(packet.size());
      sink = sink + ProcRspPacket();
    });
    printf("ProcRspPacket %s %4zu bytes: %.3f us per message (result %d)\n",
           reply == &body ? "without MAC" : "with MAC   ", packet.size(), us, int(sink) / (iterations + 1));
  }
  return 0;
}
