// The cash-register links at rest: the serial receiver polling its port (the
// simple stream's device, a register bound on a pseudo-terminal that sends
// nothing) and the TCP link listening with one idle client connected, over a
// number of seconds; the CPU the process uses meanwhile (user and system time
// of all its threads), as a share of one core.
//
// Yardstick: a bare thread that wakes every 100 ms and does nothing, measured
// over the same seconds right after: the least a loop waking as often costs.
//   cash_register_idle_bench [seconds (60)]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CashRegisterReceiver.h"
#include "ConfigAccess.h"
#include "DebugLog.h"
#include "PcPosLink.h"
#include "config.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU share of one core while sleeping `seconds` on the calling thread.
double ShareOver(int seconds) {
  double c0 = CpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return (CpuSeconds() - c0) / wall;
}

void Put(const char* key, const std::string& v) { PutCfgData(key, v.data(), int(v.size())); }

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  if (seconds < 1) seconds = 60;
  TempHome home(false);
  LogInit("QELPOS", -1);
  OpenConfigStore();
  Put("TERMINAL.PCPOSTYPE", "0");
  Put("TERMINAL.ExternalDeviceTYPE", "1");
  Put("TERMINAL.PCPOSPORT", "0");
  std::string pty = pc::control_dispatch("serial 0 pty");
  int reg = open(pty.c_str(), O_RDWR | O_NOCTTY);

  // A port of the kernel's choice for the TCP link.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, (sockaddr*)&a, sizeof a);
  socklen_t len = sizeof a;
  getsockname(probe, (sockaddr*)&a, &len);
  close(probe);
  Put("TERMINAL.PCPOSPORT", std::to_string(ntohs(a.sin_port)));
  InitPcPosTcp();
  if (PcPosTcpStart() != 0) {
    std::fprintf(stderr, "the TCP link did not start\n");
    return 1;
  }
  int client = socket(AF_INET, SOCK_STREAM, 0);
  connect(client, (sockaddr*)&a, sizeof a);
  StartReceiver();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (IsPcPosClientConnected() != 0) std::fprintf(stderr, "the client was not taken\n");

  double links = ShareOver(seconds);
  StopReceiver();
  PcPosTcpStop();
  close(client);
  close(reg);

  std::atomic<bool> stop(false);
  std::thread bare([&stop] {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  double yardstick = ShareOver(seconds);
  stop = true;
  bare.join();

  std::printf("cash-register links idle over %d s: %.3f %% of a core (bare 100 ms waker: %.3f %%)\n", seconds,
              100 * links, 100 * yardstick);
  return 0;
}
