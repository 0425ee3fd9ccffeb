// Terminal management end to end: QELPOS and the host simulator on loopback over
// TLS. Key '2' of the start-up screen runs key injection, parameter download and
// the Sheba list; the host logs each request and the terminal stores the replies.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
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

TEST(TerminalManagement, key_two_injects_keys_downloads_parameters_and_the_sheba_list) {
  TerminalProcess term;
  HostSim host(term.home());
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());

  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(term.WaitOutput("DB size: 0 0 0 0 0\n")) << term.Output();
  term.Command("timescale 10");
  ASSERT_EQ(term.Command("key 2"), "OK");

  // Answer "no" to the print question of the parameter download; wait for all three.
  bool answered = false;
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && host.Requests().size() < 3;) {
    if (!answered && term.Command("frame").find("Config_ok.png") != std::string::npos) {
      term.Command("touch 75 170");
      answered = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::vector<std::string> requests = host.Requests();
  ASSERT_EQ(requests.size(), 3u) << term.Output() << ReadFileBytes(term.path("hostsim.out"));
  const char* kinds[] = {"996", "995", "972"};
  int lastTrace = 0;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(JsonField(requests[i], "mti"), "0800") << requests[i];
    EXPECT_EQ(JsonField(requests[i], "req"), kinds[i]) << requests[i];
    int trace = std::stoi(JsonField(requests[i], "stan"));
    EXPECT_GT(trace, lastTrace) << "field 11 rises";
    lastTrace = trace;
    EXPECT_NE(requests[i].find("\"mac_ok\":true"), std::string::npos) << requests[i];
  }

  // The Sheba list's success screen is the last: once the third request reached
  // the host, the first success picture shown is its. That screen ends at a key or
  // after its time, and a key sent as it opens may be flushed: Esc until the
  // program ends (the first may only close the screen), then read its store.
  ASSERT_TRUE(WaitFrameTextOn(term, "Msg_Trans_ok.png", 30000)) << term.Command("frame") << term.Output();
  int exited = -1;
  for (int tries = 0; tries < 60 && exited == -1; ++tries) {
    term.Command("key esc");
    exited = term.WaitExit(500);
  }
  ASSERT_EQ(exited, 0) << term.Output();

  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(term.path("app"));
  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  char value[128];
  std::memset(value, 0, sizeof value);
  EXPECT_GT(GetCfgData("TERMINAL.NEEDTMS", value, sizeof value), 0);
  EXPECT_STREQ(value, "1");
  EXPECT_EQ(GetCfgData("TERMINAL.NAME", value, sizeof value), 40);
  std::memset(value, 0, sizeof value);
  EXPECT_GT(GetCfgData("SHEBA.COUNT", value, sizeof value), 0);
  EXPECT_GT(std::atoi(value), 0);
  for (const char* key : {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"})
    EXPECT_EQ(GetCfgData(key, value, sizeof value), 16) << key;
  std::filesystem::current_path(cwd);

  // Neither the console nor the host's log shows a key in the clear.
  std::string console = term.Output();
  std::string log = ReadFileBytes(term.path("hostsim.log.jsonl"));
  for (const char* secret : {"keys/master.key", "keys/master_pin.key"}) {
    std::string key = ReadFileBytes(term.path(secret));
    key = key.substr(0, key.find_first_of("\r\n"));
    EXPECT_EQ(console.find(key), std::string::npos) << secret;
    EXPECT_EQ(log.find(key), std::string::npos) << secret;
  }
}

}  // namespace
