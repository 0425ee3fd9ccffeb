// Packet exchange figures.
// - MakeReqPacket (pack, frame, retail MAC under the stored key) of a purchase and a
//   key-injection request, and ProcRspPacket (reply check, MAC check, unpack into a
//   copy, commit) of a purchase reply with and without a MAC, in microseconds per
//   message; yardstick: one retail MAC (CalcRetailMac) over the same message.
// - The terminal's CPU time (getrusage, every thread) of one whole exchange with the
//   host simulator on loopback: connect, request, reply, close, with the waiting
//   screens each step draws; yardstick: the same exchange with the display's picture
//   cache off (every picture decoded at every draw).
//
// Usage: exchange_bench [iterations a run (2000)] [rounds (15)] [exchanges a run (20)]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ConfigAccess.h"
#include "Connection.h"
#include "Des.h"
#include "LoadingScreen.h"
#include "MasterKeys.h"
#include "PacketExchange.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "VisualText.h"
#include "bench_timing.h"
#include "comms.h"
#include "config.h"
#include "display_internal.h"
#include "hostsim_process.h"
#include "responder_host.h"
#include "temp_home.h"

namespace fs = std::filesystem;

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

// Seconds per call of f over n calls.
template <typename F>
double PerCall(int n, F&& f) {
  return SecondsOf([&] {
           for (int i = 0; i < n; ++i) f();
         }) /
         n;
}

void PacketFigures(int iterations, int rounds) {
  TempHome home;
  OpenConfigStore();
  PutCfgData("TERMINAL.SEC_M", kSecM, 16);
  // The message the MAC is computed over: the packet after its TPDU, less the MAC.
  auto macOf = [](const unsigned char* data, int length) {
    return [data, length] {
      unsigned char mac[8];
      CalcRetailMac(mac, data, length, kSecM);
    };
  };

  for (int type : {TRANS_PURCHASE, TRANS_KEY_INJECTION}) {
    Build(type);
    const TranObj request = g_TranObj;
    MakeReqPacket();
    std::string message(reinterpret_cast<const char*>(sSendPacketBuff) + 5, usSendPacketLen - 5 - 8);
    auto mac = macOf(reinterpret_cast<const unsigned char*>(message.data()), int(message.size()));
    RatioFigure f = AlternatingRatio(
        rounds,
        [&] {
          return PerCall(iterations, [&] {
            g_TranObj = request;
            MakeReqPacket();
          });
        },
        [&] { return PerCall(iterations, mac); });
    std::string name =
        "MakeReqPacket type " + std::to_string(type) + " (" + std::to_string(usSendPacketLen) + " bytes)";
    PrintRatio(name.c_str(), "CalcRetailMac of its message", f, 1e6, "us");
  }

  Build(1);
  MakeReqPacket();
  const TranObj request = g_TranObj;
  IsoFieldBuffers fields = request.IsoFields;
  strcpy(fields.szRespCode, "00");
  strcpy(fields.szRrn, "612345678901");
  std::string body = PackReplyBody("0210", fields, {3, 4, 11, 12, 13, 24, 37, 39, 41});
  std::string macced = body;
  macced[9] = char(macced[9] | 0x01);
  unsigned char mac[8];
  CalcRetailMac(mac, reinterpret_cast<const unsigned char*>(macced.data()), int(macced.size()), kSecM);
  std::string macInput = macced;
  macced.append(reinterpret_cast<char*>(mac), 8);
  auto replyMac = macOf(reinterpret_cast<const unsigned char*>(macInput.data()), int(macInput.size()));
  for (const std::string* reply : {&body, &macced}) {
    std::string packet = std::string(reinterpret_cast<const char*>(request.ucTPDU), 5) + *reply;
    int result = 0;
    RatioFigure f = AlternatingRatio(
        rounds,
        [&] {
          return PerCall(iterations, [&] {
            g_TranObj = request;
            memcpy(sRecvPacketBuff, packet.data(), packet.size());
            usRecvPacketLen = uint32_t(packet.size());
            result |= ProcRspPacket();
          });
        },
        [&] { return PerCall(iterations, replyMac); });
    if (result != 0) std::fprintf(stderr, "ProcRspPacket refused the reply (%d)\n", result);
    std::string name = std::string("ProcRspPacket ") + (reply == &body ? "without MAC" : "with MAC") + " (" +
                       std::to_string(packet.size()) + " bytes)";
    PrintRatio(name.c_str(), "CalcRetailMac of the reply", f, 1e6, "us");
  }
}

// CPU seconds of one exchange with the host simulator, over `exchanges` exchanges.
int ExchangeFigure(int rounds, int exchanges) {
  TempHome home;
  home.LinkFonts();
  fs::path images = fs::path(BuildDir()) / "Tools/pictures/images";
  if (!fs::exists(images / "bg.png")) {
    std::fprintf(stderr, "no pictures under %s (build the default preset first)\n", images.c_str());
    return 1;
  }
  fs::remove_all(home.path("images"));
  fs::create_directory_symlink(images, home.path("images"));  // installed long ago
  HostSim host(home.root());
  if (host.port().empty()) {
    std::fprintf(stderr, "host simulator did not start\n");
    return 1;
  }
  PointTerminalAt(home.path("appcfg/QELPOS.txt"), host.port());

  int stan = 0, failed = 0;
  auto exchange = [&] {
    ClearTranObjects();
    g_TranObj.TransType = TRANS_KEY_INJECTION;  // its MAC key is provisioned
    SetCommReqField_5390();
    SetCfgInt("TRANSACTION.STAN", ++stan % 999999 + 1);
    if (SendRecvPacketPlain(0) != 0) ++failed;
    CloseConnection(1);
  };
  auto run = [&](bool cached) {
    return [&, cached] {
      pc::display_picture_cache(cached);
      exchange();  // the cache filled, the connection path warm
      double before = ProcessCpuSeconds();
      for (int i = 0; i < exchanges; ++i) exchange();
      return (ProcessCpuSeconds() - before) / exchanges;
    };
  };
  RatioFigure f;
  Quiet([&] {
    InitTextMutex();
    LoadMasterKeys();
    OpenConfigStore();
    Journal_Init();
    LoadingScreen();
    f = AlternatingRatio(rounds, run(true), run(false));
  });
  if (failed != 0) {
    std::fprintf(stderr, "%d exchanges failed\n%s", failed, ReadFileBytes(home.path("hostsim.out")).c_str());
    return 1;
  }
  std::printf("host exchange over loopback (%d exchanges a run, %d runs each):\n", exchanges, rounds);
  PrintRatio("terminal CPU per exchange, pictures kept", "pictures decoded at every draw", f);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = argc > 1 ? atoi(argv[1]) : 2000;
  int rounds = argc > 2 ? atoi(argv[2]) : 15;
  int exchanges = argc > 3 ? atoi(argv[3]) : 20;
  if (iterations < 1) iterations = 1;
  if (rounds < 1) rounds = 1;
  if (exchanges < 1) exchanges = 1;
  PacketFigures(iterations, rounds);
  return ExchangeFigure(rounds, exchanges);
}
