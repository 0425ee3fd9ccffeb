// The terminal at rest: starts QELPOS in a fresh home and reports its start-up to
// the first published frame, the CPU it uses while it waits for a key (user and
// system time from /proc) and its peak memory (VmHWM) after that wait. Yardstick,
// in alternating runs: the same with the display's picture cache off
// (QEL_PICTURE_CACHE=off: every picture decoded at every draw, as before the cache).
//   idle_cpu_bench [seconds idle a run (20)] [rounds (3)]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(pid_t pid) {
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

// VmHWM of the process, in bytes.
double PeakBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024;
  return 0;
}

struct Run {
  double startup = 0;  // seconds from the start to the first frame
  double cpu = 0;      // share of one core while idle
  double peak = 0;     // bytes
};

bool Measure(bool cached, int seconds, Run& run) {
  if (cached)
    unsetenv("QEL_PICTURE_CACHE");
  else
    setenv("QEL_PICTURE_CACHE", "off", 1);
  TerminalProcess term;
  auto t0 = Clock::now();
  term.Start();
  bool framed = false;
  while (!framed && Clock::now() - t0 < std::chrono::seconds(20) && term.Running()) {
    std::string frame = term.Command("frame");
    framed = frame.rfind("{\"seq\":", 0) == 0 && frame.rfind("{\"seq\":0,", 0) != 0;
    if (!framed) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run.startup = std::chrono::duration<double>(Clock::now() - t0).count();
  unsetenv("QEL_PICTURE_CACHE");
  if (!framed) {
    std::fprintf(stderr, "terminal showed no frame\n%s", term.Output().c_str());
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up settles
  double before = CpuSeconds(term.pid());
  auto t1 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  double used = CpuSeconds(term.pid()) - before;
  run.cpu = used / std::chrono::duration<double>(Clock::now() - t1).count();
  run.peak = PeakBytes(term.pid());
  term.Command("key esc");
  term.WaitExit();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (seconds < 1) seconds = 1;
  if (rounds < 1) rounds = 1;
  std::vector<double> startup[2], cpu[2], peak[2];  // [0] cache on, [1] off
  for (int i = 0; i < rounds; ++i)
    for (int k = 0; k < 2; ++k) {
      bool cached = (k == 0) == (i % 2 == 0);
      Run run;
      if (!Measure(cached, seconds, run)) return 1;
      int side = cached ? 0 : 1;
      startup[side].push_back(run.startup);
      cpu[side].push_back(run.cpu);
      peak[side].push_back(run.peak);
    }
  std::printf("terminal at rest (%d s idle a run, %d runs each):\n", seconds, rounds);
  const char* yardstick = "pictures decoded at every draw";
  PrintRatio("start-up to the first frame", yardstick, RatioOf(startup[0], startup[1]));
  PrintRatioOrZero("idle CPU", yardstick, RatioOf(cpu[0], cpu[1]), 100, "% of a core");
  PrintRatio("peak memory (VmHWM)", yardstick, RatioOf(peak[0], peak[1]), 1.0 / (1 << 20), "MiB");
  return 0;
}
