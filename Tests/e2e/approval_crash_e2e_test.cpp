// A purchase approved by the host survives the program ending at any write: the
// engine runs key injection and a purchase against the host simulator in a child
// process that ends with _exit right after its k-th durable write (record file or
// store), for every k of the approved path; a second child restarts as the
// terminal does, settles its queues and takes the next purchase. Then the host's ledger and the terminal's
// files must agree: each approval journalled and confirmed, or reversed and not
// journalled, never neither and never both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "durable.h"
#include "engine_purchase.h"
#include "hostsim_process.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

constexpr int kEndedAtWrite = 77;
int g_writes = 0;
int g_endAt = 0;
int g_countPipe = -1;

void CountWrite(const char*) {
  ++g_writes;
  if (g_writes == g_endAt) _exit(kEndedAtWrite);
}

// Runs body in a child process with standard output quiet; its exit status.
int InChild(const std::function<int()>& body) {
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (!getenv("QEL_VERBOSE")) freopen("/dev/null", "w", stdout);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Key injection, then the purchase with the hook counting from its start.
int PurchaseEndingAt(int endAt) {
  EngineStartUp();
  if (!EngineEnsureKeys()) return 2;
  g_writes = 0;
  g_endAt = endAt;
  sysSetDurableWriteHook(CountWrite);
  int result = EnginePurchase();
  sysSetDurableWriteHook(nullptr);
  if (g_countPipe >= 0) {
    if (write(g_countPipe, &g_writes, sizeof g_writes) != sizeof g_writes) return 3;
  }
  return result == 0 ? 0 : 4;
}

// The restart settles the queues, then the terminal takes the next purchase.
int RestartAndPurchase() {
  EngineStartUp();
  if (!EngineSettleQueues()) return 1;
  return EnginePurchase() == 0 ? 0 : 2;
}

TEST(ApprovalCrash, every_write_of_the_approved_path_ends_journalled_and_confirmed_or_reversed) {
  // Message screens and waits run 20 times faster; the host link keeps real time.
  pc::set_time_scale(20);
  // How many durable writes the whole approved path makes.
  int writes = 0;
  {
    TempHome home;
    HostSim host(home.root());
    ASSERT_FALSE(host.port().empty());
    PointTerminalAt(home.path("appcfg/QELPOS.txt"), host.port());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    g_countPipe = fds[1];
    ASSERT_EQ(InChild([] { return PurchaseEndingAt(0); }), 0);
    g_countPipe = -1;
    close(fds[1]);
    ASSERT_EQ(read(fds[0], &writes, sizeof writes), (ssize_t)sizeof writes);
    close(fds[0]);
    std::vector<HostApproval> approvals = HostApprovals(host.Requests());
    ASSERT_EQ(approvals.size(), 1u);
    EXPECT_EQ(approvals[0].confirmed, 1);
    ExpectHostAndTerminalAgree(host.Requests());
  }
  ASSERT_GE(writes, 5) << "reversal copy, trace number, advice, journal, reversal removed at least";

  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("ended after write " + std::to_string(k) + " of " + std::to_string(writes));
    TempHome home;
    HostSim host(home.root());
    ASSERT_FALSE(host.port().empty());
    PointTerminalAt(home.path("appcfg/QELPOS.txt"), host.port());
    EXPECT_EQ(InChild([k] { return PurchaseEndingAt(k); }), kEndedAtWrite);
    EXPECT_EQ(InChild(RestartAndPurchase), 0) << "the restart settles both queues, the next purchase is approved";
    ExpectHostAndTerminalAgree(host.Requests());
  }
}

}  // namespace
