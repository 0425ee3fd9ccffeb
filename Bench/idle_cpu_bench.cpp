// CPU used by the terminal while it waits for a key: starts QELPOS in a fresh home,
// lets it idle, and reads its user and system time from /proc.
//   idle_cpu_bench [seconds]   (default 60)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "terminal_process.h"

static double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoul(field);
    if (i == 15) stime = std::stoul(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  TerminalProcess term;
  term.Start();
  if (!term.WaitReady()) {
    std::fprintf(stderr, "terminal did not start\n%s", term.Output().c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up settles
  double before = CpuSeconds(term.pid());
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  double used = CpuSeconds(term.pid()) - before;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("idle %.1f s: cpu %.3f s = %.3f%% of one core\n", wall, used, 100.0 * used / wall);
  term.Command("key esc");
  term.WaitExit();
  return 0;
}
