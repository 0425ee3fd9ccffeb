// The terminal at rest: starts QELPOS in a fresh home and reports its start-up to
// the idle screen, the CPU it uses on the idle screen (user and system time of all
// its threads from /proc: the idle wait polling touch, keys and the card reader,
// and a new idle pass every 20 s) and its peak memory (VmHWM) after that wait.
// QELPOS-legacy (whose idle pass adds the configuration self-check) is measured
// the same way in the same rounds, beside it.
//
// Yardsticks: for the idle CPU, a bare poll loop in a child process measured over
// the same seconds: the same sleeps as the idle wait's poll (20 ms after the card
// reader's look, 10 ms after the poll) and one non-blocking read a poll, nothing
// else: the least a loop waking as often costs. For start-up and memory, in
// alternating runs, the same terminal with the display's picture cache off
// (QEL_PICTURE_CACHE=off: every picture decoded at every draw).
//   idle_cpu_bench [seconds idle a run (60)] [rounds (3)]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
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

// Seconds on a CPU of the process, all its threads (also those that ended), in
// clock ticks: a hundredth of a second, 0.017 % of a core over 60 s.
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

// Seconds on a CPU of a single-threaded process (the scheduler's own count, in
// nanoseconds: the poll loop uses far less than a clock tick a second).
double RunSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  in >> ns;
  return double(ns) / 1e9;
}

// VmHWM of the process, in bytes.
double PeakBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024;
  return 0;
}

struct Run {
  double startup = 0;  // seconds from the start to the idle screen
  double cpu = 0;      // share of one core while idle
  double poller = 0;   // the bare poll loop's share of one core over the same seconds
  double peak = 0;     // bytes
};

void SleepMs(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// The yardstick: a child that wakes as the idle wait does and reads nothing.
pid_t StartPoller() {
  pid_t pid = fork();
  if (pid == 0) {
    int fds[2];
    if (pipe(fds) != 0) _exit(1);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char c;
    for (;;) {
      if (read(fds[0], &c, 1) > 0) _exit(0);
      SleepMs(20);
      SleepMs(10);
    }
  }
  return pid;
}

bool Measure(const char* program, bool cached, int seconds, Run& run) {
  if (cached)
    unsetenv("QEL_PICTURE_CACHE");
  else
    setenv("QEL_PICTURE_CACHE", "off", 1);
  TerminalProcess term(program);
  auto t0 = Clock::now();
  term.Start();
  bool framed = false;
  while (!framed && Clock::now() - t0 < std::chrono::seconds(20) && term.Running()) {
    framed = term.Command("frame").find("../images/ads") != std::string::npos;
    if (!framed) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run.startup = std::chrono::duration<double>(Clock::now() - t0).count();
  unsetenv("QEL_PICTURE_CACHE");
  if (!framed) {
    std::fprintf(stderr, "terminal showed no idle screen\n%s", term.Output().c_str());
    return false;
  }
  pid_t poller = StartPoller();
  std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up settles
  double before = CpuSeconds(term.pid()), pollerBefore = RunSeconds(poller);
  auto t1 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  double used = CpuSeconds(term.pid()) - before, pollerUsed = RunSeconds(poller) - pollerBefore;
  double wall = std::chrono::duration<double>(Clock::now() - t1).count();
  run.cpu = used / wall;
  run.poller = pollerUsed / wall;
  run.peak = PeakBytes(term.pid());
  kill(poller, SIGKILL);
  waitpid(poller, nullptr, 0);
  bool idle = term.Command("frame").find("../images/ads") != std::string::npos;
  term.Kill();
  if (!idle) std::fprintf(stderr, "the terminal left its idle screen\n");
  return idle;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (seconds < 1) seconds = 1;
  if (rounds < 1) rounds = 1;
  std::vector<double> startup[2], cpu[2], poller[2], peak[2];  // [0] cache on, [1] off
  std::vector<double> legacyCpu, legacyPoller;
  for (int i = 0; i < rounds; ++i) {
    for (int k = 0; k < 2; ++k) {
      bool cached = (k == 0) == (i % 2 == 0);
      Run run;
      if (!Measure("QELPOS", cached, seconds, run)) return 1;
      int side = cached ? 0 : 1;
      startup[side].push_back(run.startup);
      cpu[side].push_back(run.cpu);
      poller[side].push_back(run.poller);
      peak[side].push_back(run.peak);
    }
    Run run;
    if (!Measure("QELPOS-legacy", true, seconds, run)) return 1;
    legacyCpu.push_back(run.cpu);
    legacyPoller.push_back(run.poller);
  }
  std::printf("terminal at rest (%d s idle a run, %d runs each):\n", seconds, rounds);
  const char* yardstick = "pictures decoded at every draw";
  PrintRatio("start-up to the idle screen", yardstick, RatioOf(startup[0], startup[1]));
  PrintRatioOrZero("idle CPU", "a bare poll loop with the same sleeps", RatioOf(cpu[0], poller[0]), 100, "% of a core");
  PrintRatioOrZero("idle CPU, pictures decoded at every draw", "a bare poll loop with the same sleeps",
                   RatioOf(cpu[1], poller[1]), 100, "% of a core");
  PrintRatioOrZero("idle CPU, QELPOS-legacy (configuration self-check)", "a bare poll loop with the same sleeps",
                   RatioOf(legacyCpu, legacyPoller), 100, "% of a core");
  PrintRatioOrZero("idle CPU, QELPOS-legacy (configuration self-check)", "QELPOS", RatioOf(legacyCpu, cpu[0]), 100,
                   "% of a core");
  PrintRatio("peak memory (VmHWM)", yardstick, RatioOf(peak[0], peak[1]), 1.0 / (1 << 20), "MiB");
  return 0;
}
