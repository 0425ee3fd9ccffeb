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

#include "legacy_bench.h"
#include "screen_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(LegacyTms, key_2_takes_the_daily_code_and_each_download_and_the_next_purchase_take_a_trace_number_of_their_own) {
  LegacyBench b;
  ASSERT_TRUE(b.term.Running()) << b.term.Output();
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
    ASSERT_TRUE(b.Begin()) << b.term.Output();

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
