/*
 * Runs a whole terminal program against a simulated host by sending keys over the control channel
 * and watching the frame text for picture names. The constructor starts the host first, because
 * its port must be in the provisioning file before the program starts, and then calls Begin.
 * CancelCode, RunDownloads, Purchase and SwipeOnIdle start from the idle screen and wait for it
 * again, so they can follow one another, while EnterCode returns right after the enter key. Kinds
 * and Traces read back what the host logged, and StoredValues opens the terminal's store inside
 * the test process.
 */
#include "legacy_bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "config.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kIdle[] = "../images/ads";
const char kCardTrack[] = "6037991234567890=29121010000000000";
const char kClock[] = "clock set 250107090000";  // 1403/10/18 09:00

}  // namespace

LegacyBench::LegacyBench(const std::string& script, const std::vector<std::string>& settings) : term("QELPOS-legacy") {
  std::vector<std::string> extra;
  if (!script.empty()) {
    WriteFileBytes(term.path("hostsim.script"), script + "\n");
    extra = {"--script", term.path("hostsim.script")};
  }
  host = std::make_unique<HostSim>(term.home(), extra);
  EXPECT_FALSE(host->port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host->port());
  {
    // Appended after the host address is in place, so a setting given by the test comes later in
    // the file and wins over it.
    std::ofstream out(term.path("appcfg/QELPOS.txt"), std::ios::app);
    for (const std::string& line : settings) out << line << "\n";
  }
  // A fatal ASSERT_ cannot be used in a constructor, so a failed start is recorded and the test
  // body still runs.
  EXPECT_TRUE(Begin()) << term.Output();
}

bool LegacyBench::Begin() {
  term.Start();
  if (!term.WaitReady()) return false;
  if (term.Command(kClock) != "OK") return false;
  if (!Idle()) return false;
  return term.Command("timescale 10") == "OK";
}

bool LegacyBench::Idle(int timeoutMs) { return WaitFrameTextOn(term, kIdle, timeoutMs); }

std::string LegacyBench::DailyCode() {
  // The 18 and 9 agree with the day and hour that kClock sets (1403/10/18 09:00); change them
  // together, or the code no longer fits the terminal's clock.
  std::string cmd = BuildDir() + "/Tools/termctl/termctl --home " + term.home() + " service-code 300000001234 18 9";
  FILE* p = popen(cmd.c_str(), "r");
  char code[16] = {0};
  if (p == nullptr) return "";
  if (fgets(code, sizeof code, p) == nullptr) code[0] = 0;
  pclose(p);
  // Cuts off the newline that fgets keeps; a tool that prints nothing gives an empty string.
  return std::string(code).substr(0, 8);
}

void LegacyBench::CancelCode(const char* key) {
  PressKeyOn(term, key);
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
  PressKeyOn(term, "esc");
  EXPECT_TRUE(WaitFrameTextOn(term, "Error_Password.png")) << key << ": " << term.Command("frame");
  ASSERT_TRUE(Idle());
}

void LegacyBench::EnterCode(const char* key) {
  // A host reply may have set the clock: the code is of the day set here.
  ASSERT_EQ(term.Command(kClock), "OK");
  PressKeyOn(term, key);
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeKeysOn(term, DailyCode());
  PressKeyOn(term, "enter");
}

void LegacyBench::RunDownloads() {
  EnterCode("2");
  ASSERT_TRUE(WaitFrameTextOn(term, "Confirm_GetParam.png")) << term.Command("frame");
  PressKeyOn(term, "enter");
  UntilIdle({{"Config_ok.png", "touch 75 170"}});
}

void LegacyBench::UntilIdle(const std::vector<std::pair<std::string, std::string>>& answers) {
  // One flag per answer: a screen can stay in the frame for several 50 ms polls, and a repeated
  // key could land on the screen after it.
  std::vector<bool> done(answers.size(), false);
  for (auto end = Clock::now() + std::chrono::seconds(90); Clock::now() < end;) {
    std::string frame = term.Command("frame");
    if (frame.find(kIdle) != std::string::npos) return;
    for (size_t i = 0; i < answers.size(); ++i)
      if (!done[i] && frame.find(answers[i].first) != std::string::npos) {
        term.Command(answers[i].second);
        done[i] = true;
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ADD_FAILURE() << "the idle screen did not come back: " << term.Command("frame") << term.Output();
}

void LegacyBench::Purchase() {
  ASSERT_EQ(term.Command(std::string("swipe ") + kCardTrack), "OK");
  ASSERT_TRUE(WaitFrameTextOn(term, "mnu_Customer.png")) << term.Command("frame");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetAmount.png")) << term.Command("frame");
  TypeKeysOn(term, "50000");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPin_")) << term.Command("frame");
  TypeKeysOn(term, "1234");
  PressKeyOn(term, "enter");
  UntilIdle({{"Display_Ok.png", "key enter"}, {"yesnoreceipt.png", "key enter"}});
}

void LegacyBench::SwipeOnIdle(const std::string& track2) {
  // Read before the swipe: the idle screen is still showing then, so UntilIdle alone could return
  // at once on the old frame.
  unsigned long seq = FrameSeqOf(term);
  ASSERT_EQ(term.Command("swipe " + track2), "OK");
  // The refusal's message, then the next pass redraws the idle screen.
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && FrameSeqOf(term) == seq;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  UntilIdle({});
}

std::vector<std::string> LegacyBench::Kinds(bool mti) const {
  std::vector<std::string> kinds;
  for (const std::string& r : host->Requests())
    kinds.push_back(mti ? JsonField(r, "mti") + "/" + JsonField(r, "req") : JsonField(r, "req"));
  return kinds;
}

std::vector<int> LegacyBench::Traces() const {
  std::vector<int> traces;
  for (const std::string& r : host->Requests()) traces.push_back(std::stoi(JsonField(r, "stan")));
  return traces;
}

void LegacyBench::WaitRequests(size_t n) {
  // Gives up without a failure after 20 seconds, so the caller still has to check the count.
  for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && host->Requests().size() < n;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::vector<std::string> StoredValues(const TerminalProcess& term, const std::vector<std::string>& keys) {
  std::string cwd = std::filesystem::current_path().string();
  // The store is opened by a relative name, so the process moves into the terminal's app folder
  // and goes back afterwards.
  std::filesystem::current_path(term.path("app"));
  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  std::vector<std::string> values;
  for (const std::string& k : keys) {
    char value[600];
    std::memset(value, 0, sizeof value);
    int n = GetCfgData(k.c_str(), value, sizeof value - 1);
    values.push_back(k + "=" + std::string(value, n > 0 ? (size_t)n : 0));
  }
  std::filesystem::current_path(cwd);
  return values;
}

void ExpectConsecutive(const std::vector<int>& traces) {
  // Starts at the second trace, so an empty or one-element list passes; 999998, 999999, 1 passes
  // too, while a repeated number fails.
  for (size_t i = 1; i < traces.size(); ++i)
    EXPECT_EQ(traces[i], traces[i - 1] == 999999 ? 1 : traces[i - 1] + 1) << "request " << i;
}
