// Terminal management of QELPOS-legacy end to end, with the host simulator on
// loopback: keys '2' and '4' ask the daily service code of the support tool
// (termctl service-code), and a cancel there is refused with the wrong-password
// message; key '2' then runs key injection, parameter download and the Sheba list
// whatever each returns, each request with a trace number of its own, so the next
// purchase goes on from them; the manager menu advances the number once after
// each of its downloads; replies that are lost or fail their MAC store nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "hostsim_process.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kIdle[] = "../images/ads";
const char kWrongCode[] = "Error_Password.png";
const char kCardTrack[] = "6037991234567890=29121010000000000";

// QELPOS-legacy on its idle screen, pointed at a host simulator of its own, its
// clock at 1403/10/18 09:00 so the daily code is known.
struct LegacyBench {
  explicit LegacyBench(const std::string& script = "") : term("QELPOS-legacy") {
    std::vector<std::string> extra;
    if (!script.empty()) {
      WriteFileBytes(term.path("hostsim.script"), script + "\n");
      extra = {"--script", term.path("hostsim.script")};
    }
    host = std::make_unique<HostSim>(term.home(), extra);
    EXPECT_FALSE(host->port().empty()) << ReadFileBytes(term.path("hostsim.out"));
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), host->port());
    term.Start();
    EXPECT_TRUE(term.WaitReady()) << term.Output();
    EXPECT_EQ(term.Command("clock set 250107090000"), "OK");
    EXPECT_TRUE(Idle()) << term.Output();
  }
  bool Idle(int timeoutMs = 30000) { return WaitFrameTextOn(term, kIdle, timeoutMs); }
  std::string DailyCode() {
    std::string cmd = BuildDir() + "/Tools/termctl/termctl --home " + term.home() + " service-code 300000001234 18 9";
    FILE* p = popen(cmd.c_str(), "r");
    char code[16] = {0};
    if (p == nullptr) return "";
    if (fgets(code, sizeof code, p) == nullptr) code[0] = 0;
    pclose(p);
    return std::string(code).substr(0, 8);
  }
  // A key of the idle screen and a cancel of its code screen: the wrong-password
  // message, then the idle screen.
  void CancelCode(const char* key) {
    PressKeyOn(term, key);
    ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
    PressKeyOn(term, "esc");
    EXPECT_TRUE(WaitFrameTextOn(term, kWrongCode)) << key << ": " << term.Command("frame");
    ASSERT_TRUE(Idle());
  }
  void EnterCode(const char* key) {
    // A host reply may have set the clock: the code is of the day set here.
    ASSERT_EQ(term.Command("clock set 250107090000"), "OK");
    PressKeyOn(term, key);
    ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
    TypeKeysOn(term, DailyCode());
    PressKeyOn(term, "enter");
  }
  // Key '2' with the daily code and a yes: the downloads run until the idle
  // screen is back ("no" to printing the configuration).
  void RunDownloads() {
    EnterCode("2");
    ASSERT_TRUE(WaitFrameTextOn(term, "Confirm_GetParam.png")) << term.Command("frame");
    PressKeyOn(term, "enter");
    UntilIdle({{"Config_ok.png", "touch 75 170"}});
  }
  // Waits for the idle screen, answering the screens met on the way once each.
  void UntilIdle(const std::vector<std::pair<std::string, std::string>>& answers) {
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
  void Purchase() {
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
  // "req" of each request the host logged (or "mti/req" with mti).
  std::vector<std::string> Kinds(bool mti = false) const {
    std::vector<std::string> kinds;
    for (const std::string& r : host->Requests())
      kinds.push_back(mti ? JsonField(r, "mti") + "/" + JsonField(r, "req") : JsonField(r, "req"));
    return kinds;
  }
  std::vector<int> Traces() const {
    std::vector<int> traces;
    for (const std::string& r : host->Requests()) traces.push_back(std::stoi(JsonField(r, "stan")));
    return traces;
  }
  // Waits until the host logged n requests.
  void WaitRequests(size_t n) {
    for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && host->Requests().size() < n;)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  TerminalProcess term;
  std::unique_ptr<HostSim> host;
};

// Consecutive trace numbers (999999 is followed by 1).
void ExpectConsecutive(const std::vector<int>& traces) {
  for (size_t i = 1; i < traces.size(); ++i)
    EXPECT_EQ(traces[i], traces[i - 1] == 999999 ? 1 : traces[i - 1] + 1) << "request " << i;
}

TEST(LegacyTms, key_2_takes_the_daily_code_and_each_download_and_the_next_purchase_take_a_trace_number_of_their_own) {
  LegacyBench b;
  ASSERT_TRUE(b.term.Running()) << b.term.Output();
  b.term.Command("timescale 10");
  // A cancel is refused like a wrong code, on both keys; nothing is sent.
  b.CancelCode("2");
  b.CancelCode("4");
  EXPECT_TRUE(b.host->Requests().empty());

  b.RunDownloads();
  ASSERT_EQ(b.Kinds(), (std::vector<std::string>{"996", "995", "972"})) << b.term.Output();
  std::vector<std::string> requests = b.host->Requests();
  // Key injection and the parameter download are MACed under the master key.
  EXPECT_EQ(JsonField(requests[0], "mac_key"), "MasterKey") << requests[0];
  EXPECT_EQ(JsonField(requests[1], "mac_key"), "MasterKey") << requests[1];
  EXPECT_EQ(JsonField(requests[2], "mac_key"), "SEC_M") << requests[2];
  for (const std::string& r : requests) EXPECT_NE(r.find("\"mac_ok\":true"), std::string::npos) << r;

  b.Purchase();
  b.WaitRequests(4);
  std::vector<std::string> kinds = b.Kinds(true);
  ASSERT_GE(kinds.size(), 4u) << b.term.Output();
  EXPECT_EQ(kinds[3], "0200/200");
  std::vector<int> traces = b.Traces();
  ExpectConsecutive(std::vector<int>(traces.begin(), traces.begin() + 4));

  // The manager menu behind key '4': its downloads ('2' parameters, '3' keys,
  // '4' Sheba list) take one trace number each.
  size_t before = b.host->Requests().size();
  b.EnterCode("4");
  ASSERT_TRUE(WaitFrameTextOn(b.term, "ManagerMenu.png")) << b.term.Command("frame");
  for (const char* item : {"2", "3", "4"}) {
    PressKeyOn(b.term, item);
    b.WaitRequests(++before);
    // The parameter download asks whether to print the configuration: no.
    for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
      std::string frame = b.term.Command("frame");
      if (frame.find("ManagerMenu.png") != std::string::npos) break;
      if (frame.find("Config_ok.png") != std::string::npos) b.term.Command("touch 75 170");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(WaitFrameTextOn(b.term, "ManagerMenu.png", 30000)) << item << ": " << b.term.Command("frame");
  }
  PressKeyOn(b.term, "esc");
  kinds = b.Kinds();
  ASSERT_EQ(kinds.size(), before) << b.term.Output();
  EXPECT_EQ(std::vector<std::string>(kinds.end() - 3, kinds.end()), (std::vector<std::string>{"995", "996", "972"}));
  traces = b.Traces();
  ExpectConsecutive(std::vector<int>(traces.end() - 4, traces.end()));
  b.term.Kill();
}

// Reads the given keys of the stopped terminal's store.
std::vector<std::string> StoredValues(const TerminalProcess& term, const std::vector<std::string>& keys) {
  std::string cwd = std::filesystem::current_path().string();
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

TEST(LegacyTms, every_download_runs_whatever_the_one_before_did_and_lost_or_forged_replies_store_nothing) {
  struct Case {
    const char* script;
    bool checkStore;  // the parameter and Sheba replies were lost or forged
  } cases[] = {{"on req=996 noreply", false}, {"on req=995 noreply\non req=972 badmac", true}};
  std::vector<std::string> keys = {"TERMINAL.NAME", "RECEIPT.HEADER.LN1", "RECEIPT.HEADER.LN2",
                                   "TERMINAL.PSP",  "SHEBA.COUNT",        "SHEBA.ACTIVE"};
  for (int i = 1; i <= 10; ++i) keys.push_back("SHEBA._" + std::to_string(i) + ".ID");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    LegacyBench b(c.script);
    ASSERT_TRUE(b.term.Running()) << b.term.Output();
    // The store as provisioned, read while the program is stopped.
    b.term.Kill();
    const std::vector<std::string> provisioned = StoredValues(b.term, keys);
    b.term.Start();
    ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
    ASSERT_EQ(b.term.Command("clock set 250107090000"), "OK");
    ASSERT_TRUE(b.Idle());
    b.term.Command("timescale 10");

    b.RunDownloads();
    b.WaitRequests(3);
    EXPECT_EQ(b.Kinds(), (std::vector<std::string>{"996", "995", "972"})) << b.term.Output();
    ExpectConsecutive(b.Traces());
    b.term.Kill();
    if (c.checkStore) {
      EXPECT_EQ(StoredValues(b.term, keys), provisioned);
    }
  }
}

}  // namespace
