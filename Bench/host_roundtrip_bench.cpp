// Round trip of one request to the host simulator over loopback: connect (TLS),
// request MACed and sent, the reply received and checked, link closed. Prints
// median and p99.
//   host_roundtrip_bench [requests]   (default 500)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ConfigAccess.h"
#include "config.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "PacketExchange.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "VisualText.h"
#include "temp_home.h"

static void SetImportValue(std::string& text, const std::string& key, const std::string& value) {
  size_t at = text.find(key + "=");
  size_t end = text.find('\n', at);
  text.replace(at, end - at, key + "=" + value);
}

int main(int argc, char** argv) {
  int requests = argc > 1 ? std::atoi(argv[1]) : 500;
  TempHome home;
  std::string out = home.path("hostsim.out");
  pid_t host = fork();
  if (host == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    std::string exe = BuildDir() + "/Tools/hostsim/hostsim";
    execl(exe.c_str(), exe.c_str(), "--home", home.root().c_str(), "--port", "0",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::smatch m;
  std::string port;
  for (int i = 0; i < 1000 && port.empty(); ++i) {
    std::string text = ReadFileBytes(out);
    if (std::regex_search(text, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) port = m[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (port.empty()) {
    std::fprintf(stderr, "host simulator did not start\n");
    return 1;
  }
  std::string import = ReadFileBytes(home.path("appcfg/QELPOS.txt"));
  SetImportValue(import, "TMS_ZORVA.HOST.TCP.PORT", port);
  SetImportValue(import, "ACQS._1.HOST.ETH._1.PORT", port);
  WriteFileBytes(home.path("appcfg/QELPOS.txt"), import);

  InitTextMutex();
  LoadMasterKeys();
  OpenConfigStore();
  Journal_Init();
  SetCfgInt("TRANSACTION.STAN", 1);
  std::vector<double> ms;
  {
    for (int i = 0; i < requests; ++i) {
      ClearTranObjects();
      g_TranObj.TransType = TRANS_KEY_INJECTION;  // its MAC key is provisioned
      SetCommReqField_5390();
      SetCfgInt("TRANSACTION.STAN", i % 999999 + 1);
      auto t0 = std::chrono::steady_clock::now();
      int r = SendRecvPacketPlain(0);
      auto t1 = std::chrono::steady_clock::now();
      if (r != 0) {
        CloseConnection(1);
        std::fprintf(stderr, "request %d: result %d\n%s%s", i, r, ReadFileBytes(out).c_str(),
                     ReadFileBytes(home.path("hostsim.log.jsonl")).c_str());
        break;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      CloseConnection(1);
    }
  }
  kill(host, SIGTERM);
  waitpid(host, nullptr, 0);
  if (ms.empty()) return 1;
  std::sort(ms.begin(), ms.end());
  std::printf("host round trip over loopback, %zu requests: median %.3f ms, p99 %.3f ms\n", ms.size(),
              ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]);
  return 0;
}
