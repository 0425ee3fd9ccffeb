// QELPOS itself, killed with SIGKILL at random moments of a purchase a customer
// makes at the idle screen (card, Enter, amount, PIN), again and again over one
// terminal home, and started again each time as a terminal is powered on: the
// start-up's repair, then the idle pass sends what the queues hold. At the end
// every purchase the host approved is journalled and confirmed, or reversed, and
// the queues are empty. QEL_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine_purchase.h"
#include "hostsim_process.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 56;
// Platform time runs faster than real time: kScale times while the purchase is
// exchanged and printed, kIdleScale times from the program's start, so that the
// idle pass's first send of the queues (60 s) comes within a second. The
// customer's input runs at real pace, as its screens' time limits expect.
constexpr char kScale[] = "20";
constexpr char kIdleScale[] = "100";
const char kTrack2[] = "5894631234567890=29121010000000000";
const char kIdle[] = "../images/ads";

long long Micros(Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); }

// The value of key in an import file ("" when absent).
std::string ImportValue(const std::string& file, const std::string& key) {
  std::string text = "\n" + ReadFileBytes(file);
  size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return text.substr(at, text.find_first_of("\r\n", at) - at);
}

size_t FileSize(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}
size_t Records(const std::string& path) { return FileSize(path) / 9304; }

// Purchases in the host's log, counted in its bytes: the aimed kills poll it.
size_t CountPurchases(const std::string& log) {
  size_t n = 0;
  for (size_t at = log.find("\"mti\":\"0200\""); at != std::string::npos; at = log.find("\"mti\":\"0200\"", at + 1))
    ++n;
  return n;
}

struct KillBench {
  KillBench() : host(term.home()) {
    const std::string cfg = term.path("appcfg/QELPOS.txt");
    PointTerminalAt(cfg, host.port());
    accessCode = ImportValue(cfg, "TERMINAL.PASSWORDS.TMS");
    // The idle pass sends the queues on its schedule; the connection worker
    // connects while the customer types.
    WriteFileBytes(cfg, ReadFileBytes(cfg) + "TRANSACTION.SCHEDULE_REVERSE=1\nTRANSACTION.PREDIAL=Y\n");
    setenv("QEL_TIME_SCALE", kIdleScale, 1);
  }
  ~KillBench() { unsetenv("QEL_TIME_SCALE"); }

  // Starts the program and waits for its idle screen.
  bool StartIdle() {
    term.Start();
    return term.WaitReady() && WaitFrameTextOn(term, kIdle, 20000);
  }
  std::string Frame() { return term.Command("frame"); }
  bool Shows(const std::string& needle) { return Frame().find(needle) != std::string::npos; }

  // Key '2', the access code, yes on the confirmation; no printed slip. Waits
  // until the downloads are over and the idle screen is back.
  bool TerminalManagement() {
    term.Command("timescale 1");
    PressKeyOn(term, "2");
    if (!WaitFrameTextOn(term, "GetPass_Manager.png")) return false;
    TypeKeysOn(term, accessCode);
    PressKeyOn(term, "enter");
    if (!WaitFrameTextOn(term, "Confirm_GetParam.png")) return false;
    PressKeyOn(term, "enter");
    bool answered = false;
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
      std::string frame = Frame();
      if (!answered && frame.find("Config_ok.png") != std::string::npos) {
        term.Command("touch 75 170");
        answered = true;
      }
      if (frame.find(kIdle) != std::string::npos) {
        term.Command(std::string("timescale ") + kIdleScale);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The customer's part of a purchase of 50000 Rials up to the PIN's last digit;
  // pressEnter sends it off. False when a screen did not come.
  bool Purchase(const std::function<void()>& pressEnter) {
    term.Command("timescale 1");
    // The idle wait empties the card reader when it begins: a card swiped while
    // the idle pass was sending the queues is swiped again, as a customer would.
    bool menu = false;
    for (int i = 0; i < 5 && !menu; ++i) {
      term.Command(std::string("swipe ") + kTrack2);
      menu = WaitFrameTextOn(term, "mnu_Customer.png", 2000);
    }
    if (!menu) return false;
    PressKeyOn(term, "enter");
    if (!WaitFrameTextOn(term, "GetAmount.png")) return false;
    TypeKeysOn(term, "50000");
    PressKeyOn(term, "enter");
    if (!WaitFrameTextOn(term, "GetPin_")) return false;
    TypeKeysOn(term, "1234");
    term.Command(std::string("timescale ") + kScale);
    pressEnter();
    return true;
  }

  // Waits at the idle screen until both queues are empty; false after timeoutMs.
  bool QueuesSettled(int timeoutMs) {
    for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
      if (Records(term.path("app/REVERSAL.DB")) == 0 && Records(term.path("app/CONF_ADVICE.DB")) == 0 && Shows(kIdle))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  TerminalProcess term;
  HostSim host;
  std::string accessCode;
};

TEST(PurchaseKill, qelpos_killed_at_random_in_purchases_and_restarted_every_approval_ends_confirmed_or_reversed) {
  KillBench b;
  ASSERT_FALSE(b.host.port().empty()) << ReadFileBytes(b.term.path("hostsim.out"));
  ASSERT_FALSE(b.accessCode.empty());
  ASSERT_TRUE(b.StartIdle()) << b.term.Output();
  ASSERT_TRUE(b.TerminalManagement()) << b.Frame() << b.term.Output();

  const std::string hostLog = b.term.path("hostsim.log.jsonl");
  auto reversals = [&] { return Records(b.term.path("app/REVERSAL.DB")); };
  auto advices = [&] { return Records(b.term.path("app/CONF_ADVICE.DB")); };
  // Polls until done() or deadline; false at the deadline.
  auto waitUntil = [](const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  };

  // A purchase left to run sets the scale of the kill times: from the PIN's
  // Enter to the host's log of the request (written before its reply), to the
  // approval's records, and back to the idle screen.
  Clock::time_point t0;
  long long toHost = 0, toRecords = 0;
  ASSERT_TRUE(b.Purchase([&] {
    t0 = Clock::now();
    b.term.Command("key enter");
    auto end = t0 + std::chrono::seconds(30);
    waitUntil([&] { return CountPurchases(ReadFileBytes(hostLog)) > 0; }, end);
    toHost = Micros(Clock::now() - t0);
    waitUntil([&] { return Records(b.term.path("app/TRANSACTION.DB")) > 0 && reversals() == 0; }, end);
    toRecords = Micros(Clock::now() - t0);
  })) << b.Frame();
  ASSERT_TRUE(WaitFrameTextOn(b.term, kIdle, 30000)) << b.Frame() << b.term.Output();
  const long long whole = Micros(Clock::now() - t0);
  ASSERT_TRUE(b.QueuesSettled(10000));
  ASSERT_EQ(Records(b.term.path("app/TRANSACTION.DB")), 1u) << b.term.Output();
  ASSERT_LT(toHost, toRecords) << b.term.Output();

  unsigned seed = getenv("QEL_KILL_SEED") ? unsigned(atoi(getenv("QEL_KILL_SEED"))) : std::random_device{}();
  std::printf("kill seed %u; one purchase %lld us: at the host at %lld, recorded at %lld\n", seed, whole, toHost,
              toRecords);
  std::mt19937 rng(seed);
  // Four kinds of kill, in turn: anywhere from the PIN's Enter to the idle
  // screen (mostly the receipt); before the host has the request, where the
  // terminal sends what the queues hold, connects, moves the trace number and
  // writes the reversal copy; and twice after the host has logged it. After the
  // send the terminal's files may change at every scale of time, from well under
  // a millisecond (whatever it writes of the request itself) to the approval's
  // records once the reply is in: one of these two pauses is spread evenly over
  // the logarithm of the time, the other over the time.
  std::uniform_int_distribution<long long> anywhere(0, whole + whole / 5);
  std::uniform_int_distribution<long long> early(0, toHost + toHost / 5);
  const double window = std::max(1000.0, double(toRecords - toHost) * 1.2);
  std::uniform_real_distribution<double> afterHostLog(std::log(10.0), std::log(window));
  std::uniform_real_distribution<double> afterHost(0, window);
  int beforeRequest = 0, leftQueued = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    size_t purchasesBefore = CountPurchases(ReadFileBytes(hostLog));
    const int kind = i % 4;
    bool entered = b.Purchase([&] {
      b.term.Command("key enter");
      double pause = 0;
      if (kind == 0) {
        pause = double(anywhere(rng));
      } else if (kind == 1) {
        pause = double(early(rng));
      } else {
        waitUntil([&] { return CountPurchases(ReadFileBytes(hostLog)) > purchasesBefore; },
                  Clock::now() + std::chrono::microseconds(2 * whole));
        pause = kind == 2 ? std::exp(afterHostLog(rng)) : afterHost(rng);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(pause)));
    });
    EXPECT_TRUE(entered) << b.Frame();
    kill(b.term.pid(), SIGKILL);
    EXPECT_EQ(b.term.WaitExit(), -2) << "the program ended by itself\n" << b.term.Output();
    bool sent = CountPurchases(ReadFileBytes(hostLog)) > purchasesBefore;
    beforeRequest += !sent;
    leftQueued += sent && reversals() + advices() > 0;
    ASSERT_TRUE(b.StartIdle()) << b.term.Output();
    // Every other round of the four kinds leaves the queues to the idle pass;
    // the others go on to the next purchase at once, which sends them before
    // its request.
    if (i / 4 % 2 == 0) {
      EXPECT_TRUE(b.QueuesSettled(20000)) << b.term.Output();
    }
  }
  std::printf("of %d kills %d came before the request, %d left its records queued\n", kRuns, beforeRequest, leftQueued);
  EXPECT_GT(leftQueued, 0) << "no kill came between the request and its advice";

  // The last restart settles the queues at the idle screen; then the files are read.
  EXPECT_TRUE(b.QueuesSettled(20000)) << b.term.Output();
  b.term.Kill();
  std::vector<std::string> requests = b.host.Requests();
  std::vector<HostApproval> approvals = HostApprovals(requests);
  std::printf("%zu approvals by the host\n", approvals.size());
  EXPECT_GT(approvals.size(), 1u);
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(b.term.path("app"));
  ExpectHostAndTerminalAgree(requests);
  std::filesystem::current_path(cwd);
}

}  // namespace
