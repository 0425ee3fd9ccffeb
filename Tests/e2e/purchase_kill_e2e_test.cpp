// The engine's purchase program killed with SIGKILL at random moments, a few
// dozen times over one terminal home, each time restarted as the terminal is:
// at the end every purchase the host approved is journalled and confirmed, or
// reversed, and the queues are empty. QEL_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine_purchase.h"
#include "hostsim_process.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 60;

pid_t StartRunner(const TempHome& home, const char* mode) {
  std::string runner = BuildDir() + "/Tests/purchase_runner";
  std::string out = home.path("runner.out");
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QEL_TIME_SCALE", "20", 1);
    if (!freopen(out.c_str(), "a", stdout)) _exit(127);
    execl(runner.c_str(), runner.c_str(), home.root().c_str(), mode, (char*)nullptr);
    _exit(127);
  }
  return pid;
}

size_t CountPurchases(const std::string& log) {
  size_t n = 0;
  for (size_t at = log.find("\"mti\":\"0200\""); at != std::string::npos; at = log.find("\"mti\":\"0200\"", at + 1))
    ++n;
  return n;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PurchaseKill, killed_at_random_and_restarted_every_approval_ends_confirmed_or_reversed) {
  TempHome home;
  HostSim host(home.root());
  ASSERT_FALSE(host.port().empty());
  PointTerminalAt(home.path("appcfg/QELPOS.txt"), host.port());

  // The first run injects the keys; the second, a purchase alone, sets the
  // scale of the kill times.
  ASSERT_EQ(Wait(StartRunner(home, "purchase")), 0) << ReadFileBytes(home.path("runner.out"));
  auto t0 = Clock::now();
  ASSERT_EQ(Wait(StartRunner(home, "purchase")), 0) << ReadFileBytes(home.path("runner.out"));
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();

  unsigned seed = getenv("QEL_KILL_SEED") ? unsigned(atoi(getenv("QEL_KILL_SEED"))) : std::random_device{}();
  std::printf("kill seed %u, one run %lld us\n", seed, (long long)whole);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long long> at(0, whole + whole / 5);
  // Half the kills land anywhere in a run; the other half are aimed at the
  // moments after the host has logged the purchase (its reply on the way),
  // where the terminal turns an approval into records.
  std::uniform_int_distribution<long long> afterHost(0, 8000);
  std::string log = home.path("hostsim.log.jsonl");
  int killed = 0;
  for (int i = 0; i < kRuns; ++i) {
    size_t purchasesBefore = CountPurchases(ReadFileBytes(log));
    pid_t pid = StartRunner(home, "purchase");
    if (i % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
    } else {
      auto deadline = Clock::now() + std::chrono::microseconds(2 * whole);
      while (CountPurchases(ReadFileBytes(log)) == purchasesBefore && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::this_thread::sleep_for(std::chrono::microseconds(afterHost(rng)));
    }
    kill(pid, SIGKILL);
    killed += Wait(pid) == 128 + SIGKILL;
  }
  std::printf("%d of %d runs killed\n", killed, kRuns);
  EXPECT_GT(killed, 10) << "the kills came too late to test anything";

  int settled = 1;
  for (int i = 0; i < 3 && (settled = Wait(StartRunner(home, "settle"))) != 0; ++i) {
  }
  EXPECT_EQ(settled, 0) << ReadFileBytes(home.path("runner.out"));
  std::vector<std::string> requests = host.Requests();
  std::vector<HostApproval> approvals = HostApprovals(requests);
  std::printf("%zu approvals by the host\n", approvals.size());
  EXPECT_GT(approvals.size(), 1u);
  ExpectHostAndTerminalAgree(requests);
}

}  // namespace
