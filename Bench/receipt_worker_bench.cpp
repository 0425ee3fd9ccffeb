// The tail of an approved purchase in the real programs, from the approval
// message to the idle screen with both copies printed: QELPOS-legacy, whose
// receipt worker prints the customer copy while the user-interface thread goes
// on, against QELPOS, which prints it on the user-interface thread. Each program
// has a home and a host simulator of its own on loopback over TLS (terminal
// management run once by QELPOS in both homes), and both run side by side; the
// purchases alternate between them. Settings: TERMINAL.FIRSTPRINT=1 (header
// pre-printed during the exchange), TERMINAL.SECONDPRINT=1, and
//   asked: TERMINAL.SECONDPRINTFAST=0, the question answered as soon as it shows;
//   fast:  TERMINAL.SECONDPRINTFAST=1, the merchant copy 3 s later, unasked.
// The span runs from the first frame with the approval message to the first
// idle frame once the merchant copy's PNG is written; asked, also from the
// approval message to the question.
//
// Run it alone (not beside other benches or the end-to-end tests).
//
// Usage: receipt_worker_bench [rounds (7)] [asked|fast (asked)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "hostsim_process.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kTrack2[] = "6037991234567890=2712101";  // the documented test card
const char kIdle[] = "../images/ads";

// Every program and host simulator started, stopped by Fail too.
std::vector<TerminalProcess*> g_terms;
std::vector<std::unique_ptr<HostSim>*> g_hosts;

[[noreturn]] void Fail(TerminalProcess& term, const std::string& what) {
  std::fprintf(stderr, "receipt worker bench: %s\nframe: %s\n%s", what.c_str(), term.Command("frame").c_str(),
               term.Output().c_str());
  for (TerminalProcess* t : g_terms) t->Kill();
  for (std::unique_ptr<HostSim>* h : g_hosts) h->reset();
  std::exit(1);
}

bool Shows(TerminalProcess& term, const std::string& needle) {
  return term.Command("frame").find(needle) != std::string::npos;
}

void Expect(TerminalProcess& term, const std::string& screen, int timeoutMs = 30000) {
  if (!WaitFrameTextOn(term, screen, timeoutMs)) Fail(term, "waiting for " + screen);
}

size_t Printouts(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".png";
  return n;
}

std::string ImportValue(const std::string& file, const std::string& key) {
  std::string text = "\n" + ReadFileBytes(file);
  size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return text.substr(at, text.find_first_of("\r\n", at) - at);
}

// One program on a home of its own with its host simulator.
struct Lane {
  Lane(const std::string& program, const std::string& settings) {
    g_terms.push_back(&setup);
    g_hosts.push_back(&host);
    host = std::make_unique<HostSim>(setup.home());
    if (host->port().empty()) Fail(setup, "hostsim did not start");
    const std::string cfg = setup.path("appcfg/QELPOS.txt");
    PointTerminalAt(cfg, host->port());
    std::string code = ImportValue(cfg, "TERMINAL.PASSWORDS.TMS");
    setup.Start();
    if (!setup.WaitReady()) Fail(setup, "no control channel");
    Expect(setup, kIdle);
    RunDownloads(setup, code);
    setup.Kill();
    WriteFileBytes(cfg, settings);
    term = std::make_unique<TerminalProcess>(program, setup.home());
    g_terms.push_back(term.get());
    term->Start();
    if (!term->WaitReady()) Fail(*term, "no control channel");
    Expect(*term, kIdle);
  }

  // Key '2', the access code, yes on the confirmation, no to the print question.
  static void RunDownloads(TerminalProcess& t, const std::string& code) {
    PressKeyOn(t, "2");
    Expect(t, "GetPass_Manager.png");
    TypeKeysOn(t, code);
    PressKeyOn(t, "enter");
    Expect(t, "Confirm_GetParam.png");
    PressKeyOn(t, "enter");
    bool answered = false;
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
      std::string frame = t.Command("frame");
      if (!answered && frame.find("Config_ok.png") != std::string::npos) {
        t.Command("touch 75 170");
        answered = true;
      }
      if (answered && frame.find(kIdle) != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Fail(t, "the downloads did not end on the idle screen");
  }

  // One purchase; the seconds from the approval message to the idle screen.
  double Purchase(bool asked) {
    TerminalProcess& t = *term;
    Expect(t, kIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pass settles in its wait
    std::string printer = t.path("printer");
    size_t before = Printouts(printer);
    bool menu = false;
    for (int i = 0; i < 5 && !menu; ++i) {
      t.Command(std::string("swipe ") + kTrack2);
      menu = WaitFrameTextOn(t, "mnu_Customer.png", 2000);
    }
    if (!menu) Fail(t, "no customer menu");
    PressKeyOn(t, "1");
    Expect(t, "GetAmount.png");
    TypeKeysOn(t, "50000");
    PressKeyOn(t, "enter");
    Expect(t, "GetPin_");
    TypeKeysOn(t, "1234");
    t.Command("key enter");
    auto end = Clock::now() + std::chrono::seconds(60);
    while (!Shows(t, "Msg_Trans_ok.png")) {
      if (Clock::now() > end) Fail(t, "no approval message");
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    auto t0 = Clock::now();
    bool answered = !asked;
    for (;;) {
      if (Clock::now() > end) Fail(t, "the copies did not come");
      std::string frame = t.Command("frame");
      if (!answered && frame.find("yesnoreceipt.png") != std::string::npos) {
        question.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        t.Command("key enter");
        answered = true;
      }
      if (answered && frame.find(kIdle) != std::string::npos && Printouts(printer) >= before + 3) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }

  TerminalProcess setup;
  std::unique_ptr<HostSim> host;
  std::vector<double> question;  // seconds from the approval message to the question
  std::unique_ptr<TerminalProcess> term;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (rounds < 1) rounds = 1;
  bool asked = !(argc > 2 && std::string(argv[2]) == "fast");
  std::string settings = std::string("TERMINAL.FIRSTPRINT=1\nTERMINAL.SECONDPRINT=1\nTERMINAL.SECONDPRINTFAST=") +
                         (asked ? "0" : "1") + "\n";

  Lane legacy("QELPOS-legacy", settings);
  Lane current("QELPOS", settings);
  // The first purchase of each fills the picture cache and the TLS session.
  legacy.Purchase(asked);
  current.Purchase(asked);
  legacy.question.clear();
  current.question.clear();
  RatioFigure f = AlternatingRatio(
      rounds, [&] { return legacy.Purchase(asked); }, [&] { return current.Purchase(asked); });
  std::printf("approval to idle screen, both copies (%s), %d purchases each on loopback\n",
              asked ? "second copy asked" : "second copy after 3 s", rounds + 1);
  PrintRatio("QELPOS-legacy, customer copy on the receipt worker", "QELPOS, on the user-interface thread", f);
  if (asked)
    PrintRatio("approval message to the second-copy question, QELPOS-legacy", "QELPOS",
               RatioOf(legacy.question, current.question));
  return 0;
}
