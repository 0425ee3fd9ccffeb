// One terminal home run by both programs in turn, against one host simulator:
// QELPOS approves a purchase A, then a purchase C whose host goes away before
// replying (its reversal stays queued); QELPOS-legacy, started on the same home,
// reprints A and lists it in the report, delivers C's reversal and approves a
// purchase B; QELPOS again reprints B and lists A and B. Each program reads what
// the other left in the store and the record files, and the host's ledger agrees
// with the journal at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine_purchase.h"
#include "hostsim_process.h"
#include "print_record.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"
#include "terminal_session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int Records(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

bool Shown(const std::vector<std::string>& pictures, const std::string& needle) {
  for (const std::string& p : pictures)
    if (p.find(needle) != std::string::npos) return true;
  return false;
}

// The text records of the printouts made after the first `from`, joined.
std::string PrintedSince(const std::string& home, size_t from) {
  std::vector<Printout> all = ReadPrintouts(home + "/printer");
  std::string text;
  for (size_t i = from; i < all.size(); ++i) text += ReadFileBytes(all[i].txt_path) + "\n";
  return text;
}

size_t PrintoutCount(const std::string& home) { return ReadPrintouts(home + "/printer").size(); }

// A row of the transaction list shows "trace/reference", the trace without its
// leading zeros.
bool Lists(const std::string& list, const std::string& stan) {
  return list.find(" " + std::to_string(std::stoi(stan)) + "/") != std::string::npos;
}

// The report menu's last receipt again (1) and its transactions of today (2,
// both dates left at today); the text of what each printed.
struct Reports {
  std::string reprint, list;
};
Reports PrintReports(TerminalProcess& term) {
  Reports r;
  size_t before = PrintoutCount(term.home());
  EXPECT_TRUE(session::OpenReportMenu(term)) << term.Command("frame");
  PressKeyOn(term, "1");
  EXPECT_TRUE(session::WaitTop(term, session::kIdle, 30000)) << term.Command("frame");
  r.reprint = PrintedSince(term.home(), before);
  before = PrintoutCount(term.home());
  EXPECT_TRUE(session::OpenReportMenu(term)) << term.Command("frame");
  PressKeyOn(term, "2");
  for (int screen = 0; screen < 2; ++screen) {
    EXPECT_TRUE(session::WaitTop(term, "Report_Date2Date.png")) << term.Command("frame");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PressKeyOn(term, "enter");
  }
  EXPECT_TRUE(session::WaitTop(term, session::kIdle, 30000)) << term.Command("frame");
  r.list = PrintedSince(term.home(), before);
  return r;
}

struct Shared {
  Shared() : first("QELPOS") {
    std::ofstream(first.path("rules.txt")) << "\n";
    StartHost();
    PointTerminalAt(first.path("appcfg/QELPOS.txt"), port);
  }
  void StartHost() {
    std::vector<std::string> extra = {"--script", first.path("rules.txt")};
    if (!port.empty()) extra.insert(extra.end(), {"--port", port});
    host = std::make_unique<HostSim>(first.home(), extra);
    port = host->port();
  }
  std::vector<std::string> Log() const { return session::WaitLog(first.path("hostsim.log.jsonl"), 0, 0); }

  TerminalProcess first;  // owns the home
  std::string port;
  std::unique_ptr<HostSim> host;
};

TEST(CrossBuild, both_programs_run_one_home_in_turn_and_each_reads_what_the_other_left) {
  Shared s;
  ASSERT_FALSE(s.port.empty()) << ReadFileBytes(s.first.path("hostsim.out"));
  const std::string home = s.first.home();

  // QELPOS: set up, A approved, C sent and never answered (the host goes away).
  TerminalProcess& current = s.first;
  current.Start();
  ASSERT_TRUE(current.WaitReady()) << current.Output();
  ASSERT_TRUE(session::SetUpThroughManagerMenu(current)) << current.Command("frame") << current.Output();
  std::vector<std::string> a = session::Purchase(current, "11000");
  ASSERT_TRUE(Shown(a, session::kIdle)) << testing::PrintToString(a) << current.Output();
  std::vector<std::string> log = session::WaitLog(home + "/hostsim.log.jsonl", 5);
  ASSERT_EQ(log.size(), 5u);
  const std::string stanA = JsonField(log[3], "stan");
  std::ofstream(home + "/rules.txt") << "on req=200 noreply\n";
  s.host.reset();
  s.StartHost();
  std::future<std::vector<std::string>> c =
      std::async(std::launch::async, [&] { return session::Purchase(current, "33000", 180000); });
  log = session::WaitLog(home + "/hostsim.log.jsonl", 6, 60000);
  ASSERT_EQ(log.size(), 6u);
  ASSERT_EQ(JsonField(log[5], "amount"), "000000033000");
  const std::string stanC = JsonField(log[5], "stan");
  s.host.reset();
  std::vector<std::string> seen = c.get();
  ASSERT_TRUE(Shown(seen, session::kIdle)) << testing::PrintToString(seen) << current.Output();
  // The attempts to deliver C's reversal at once are over.
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
    std::string out = current.Output();
    size_t after = out.find("ReversalTranProc dial 0", out.rfind("SendRecvPacket: type 1,"));
    if (after != std::string::npos && out.find("SendRecvPacket: type 9", after) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  current.Kill();
  ASSERT_EQ(Records(home + "/app/REVERSAL.DB"), 1) << current.Output();
  ASSERT_EQ(Records(home + "/app/TRANSACTION.DB"), 1);
  std::string console = current.Output();

  // QELPOS-legacy on the same home, the host back: A reprinted and listed, C's
  // reversal delivered, B approved.
  std::ofstream(home + "/rules.txt") << "\n";
  s.StartHost();
  ASSERT_FALSE(s.port.empty());
  {
    TerminalProcess legacy("QELPOS-legacy", home);
    legacy.Start();
    ASSERT_TRUE(legacy.WaitReady()) << legacy.Output();
    Reports r = PrintReports(legacy);
    EXPECT_NE(r.reprint.find("11,000"), std::string::npos) << r.reprint;
    EXPECT_TRUE(Lists(r.list, stanA)) << r.list;
    EXPECT_FALSE(Lists(r.list, stanC)) << r.list;
    std::vector<std::string> b = session::Purchase(legacy, "22000");
    ASSERT_TRUE(Shown(b, session::kIdle)) << testing::PrintToString(b) << legacy.Output();
    log = session::WaitLog(home + "/hostsim.log.jsonl", 9);
    legacy.Kill();
    console += legacy.Output();
  }
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(JsonField(log[6], "mti"), "0420");
  EXPECT_EQ(JsonField(log[6], "stan"), stanC) << "C's reversal first";
  EXPECT_EQ(JsonField(log[7], "mti"), "0200");
  EXPECT_EQ(JsonField(log[7], "amount"), "000000022000");
  EXPECT_EQ(JsonField(log[8], "mti"), "0220");
  EXPECT_EQ(JsonField(log[8], "f48").substr(0, 6), "010202") << "sent by the earlier release";
  const std::string stanB = JsonField(log[7], "stan");
  EXPECT_EQ(Records(home + "/app/REVERSAL.DB"), 0);

  // QELPOS again: B reprinted, A and B listed.
  {
    TerminalProcess again("QELPOS", home);
    again.Start();
    ASSERT_TRUE(again.WaitReady()) << again.Output();
    Reports r = PrintReports(again);
    EXPECT_NE(r.reprint.find("22,000"), std::string::npos) << r.reprint;
    EXPECT_TRUE(Lists(r.list, stanA)) << r.list;
    EXPECT_TRUE(Lists(r.list, stanB)) << r.list;
    EXPECT_FALSE(Lists(r.list, stanC)) << r.list;
    again.Kill();
    console += again.Output();
  }
  EXPECT_EQ(session::WaitLog(home + "/hostsim.log.jsonl", 0, 0).size(), 9u) << "nothing more was sent";

  std::string cwd = fs::current_path().string();
  fs::current_path(home + "/app");
  // A reply the host never sent approved nothing: C is left out of the ledger.
  std::vector<std::string> answered;
  for (const std::string& r : log)
    if (r.find("\"sent\":false") == std::string::npos) answered.push_back(r);
  ExpectHostAndTerminalAgree(answered);
  fs::current_path(cwd);
  EXPECT_EQ(Records(home + "/app/TRANSACTION.DB"), 2);
  KeepPrintouts(home + "/printer", "cross_build");
  session::ExpectNoSecrets(home, console);
}

}  // namespace
