// QELPOS itself, killed with SIGKILL at random moments of a purchase a customer
// makes at the idle screen (card, Enter, amount, PIN), again and again over one
// terminal home, and started again each time as a terminal is powered on: the
// start-up's repair, then the idle pass sends what the queues hold. At the end
// every purchase the host approved is journalled and confirmed, or reversed, and
// the queues are empty. QEL_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
constexpr int kRuns = 30;
// Platform time runs this much faster than real time while the purchase is
// exchanged and printed and while the program starts and idles, so that the
// idle pass's first send of the queues (60 s) comes within 3 s. The customer's
// input runs at real pace, as its screens' time limits expect.
constexpr char kScale[] = "20";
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

// Whether the program's output file, from offset on, reports a request sent.
bool ReportsSend(const std::string& path, size_t offset) {
  size_t size = FileSize(path);
  if (size <= offset) return false;
  std::string added(size - offset, '\0');
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(added.data(), static_cast<std::streamsize>(added.size()));
  return added.find(", send status ") != std::string::npos;
}

struct KillBench {
  KillBench() : host(term.home()) {
    const std::string cfg = term.path("appcfg/QELPOS.txt");
    PointTerminalAt(cfg, host.port());
    accessCode = ImportValue(cfg, "TERMINAL.PASSWORDS.TMS");
    // The idle pass sends the queues on its schedule; the connection worker
    // connects while the customer types.
    WriteFileBytes(cfg, ReadFileBytes(cfg) + "TRANSACTION.SCHEDULE_REVERSE=1\nTRANSACTION.PREDIAL=Y\n");
    setenv("QEL_TIME_SCALE", kScale, 1);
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
        term.Command(std::string("timescale ") + kScale);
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
  const std::string console = b.term.path("app/console.log");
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
  // Enter to the terminal's report of the send, to the host's log of the
  // request, to the approval's records, and back to the idle screen.
  Clock::time_point t0;
  long long toSend = 0, toHost = 0, toRecords = 0;
  ASSERT_TRUE(b.Purchase([&] {
    size_t consoleAt = FileSize(console);
    t0 = Clock::now();
    b.term.Command("key enter");
    auto end = t0 + std::chrono::seconds(30);
    waitUntil([&] { return ReportsSend(console, consoleAt); }, end);
    toSend = Micros(Clock::now() - t0);
    waitUntil([&] { return CountPurchases(ReadFileBytes(hostLog)) > 0; }, end);
    toHost = Micros(Clock::now() - t0);
    waitUntil([&] { return Records(b.term.path("app/TRANSACTION.DB")) > 0 && reversals() == 0; }, end);
    toRecords = Micros(Clock::now() - t0);
  })) << b.Frame();
  ASSERT_TRUE(WaitFrameTextOn(b.term, kIdle, 30000)) << b.Frame() << b.term.Output();
  const long long whole = Micros(Clock::now() - t0);
  ASSERT_TRUE(b.QueuesSettled(10000));
  ASSERT_EQ(Records(b.term.path("app/TRANSACTION.DB")), 1u) << b.term.Output();
  ASSERT_LT(toSend, toRecords) << b.term.Output();

  unsigned seed = getenv("QEL_KILL_SEED") ? unsigned(atoi(getenv("QEL_KILL_SEED"))) : std::random_device{}();
  std::printf("kill seed %u; one purchase %lld us: sent at %lld, at the host at %lld, recorded at %lld\n", seed, whole,
              toSend, toHost, toRecords);
  std::mt19937 rng(seed);
  // Four kinds of kill, in turn: anywhere from the PIN's Enter to the idle
  // screen (mostly the receipt); before the request is sent, where the terminal
  // sends what the queues hold, connects, moves the trace number and writes the
  // reversal copy; after the terminal has sent the request; after the host has
  // logged it (its reply on the way). The last two land where an approval in
  // flight is turned into records.
  std::uniform_int_distribution<long long> anywhere(0, whole + whole / 5);
  std::uniform_int_distribution<long long> early(0, toSend + toSend / 5);
  std::uniform_int_distribution<long long> afterSend(0, (toRecords - toSend) * 6 / 5);
  std::uniform_int_distribution<long long> afterHost(0, (toRecords - toHost) * 6 / 5);
  int beforeRequest = 0, leftQueued = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    size_t purchasesBefore = CountPurchases(ReadFileBytes(hostLog));
    // The terminal's first report of a send after the Enter is the purchase's
    // when nothing is queued to go before it.
    int kind = i % 4;
    if (kind == 2 && reversals() + advices() > 0) kind = 3;
    bool entered = b.Purchase([&] {
      size_t consoleAt = FileSize(console);
      b.term.Command("key enter");
      auto deadline = Clock::now() + std::chrono::microseconds(2 * whole);
      long long pause = 0;
      if (kind == 0) {
        pause = anywhere(rng);
      } else if (kind == 1) {
        pause = early(rng);
      } else if (kind == 2) {
        waitUntil([&] { return ReportsSend(console, consoleAt); }, deadline);
        pause = afterSend(rng);
      } else {
        waitUntil([&] { return CountPurchases(ReadFileBytes(hostLog)) > purchasesBefore; }, deadline);
        pause = afterHost(rng);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(pause));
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
