// The configuration self-check of QELPOS-legacy end to end, with the host
// simulator on loopback: a short terminal identifier or three cards of a range
// no acquirer lists restore the store from the backup of the last matched card
// and restart the program (exit status 3) once; the restore consumes the backup,
// so the same fault does not restart the terminal again and again; and the trace
// number goes on from the last one sent, not from the backup's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "legacy_bench.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

const char kCardTrack[] = "6037991234567890=29121010000000000";
// A card of CARDBINS.RANGE_3, which no acquirer's issuers list.
const char kUnlistedTrack[] = "5022291012345678=99121010000";
const std::vector<std::string> kUnlistedRange = {"CARDBINS.COUNT=3", "CARDBINS.RANGE_3.LOW=502229",
                                                 "CARDBINS.RANGE_3.HIGH=502229"};

// The program ends with the reset of a restore; false when it does not.
bool RestartsOnce(LegacyBench& b) {
  if (b.term.WaitExit(20000) != 3) return false;
  return !fs::exists(b.term.path("app/INTERNALCFG_B.XML"));
}

// Still running, and no reset, after some seconds of idle passes.
bool StaysUp(LegacyBench& b) {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  return b.term.Running();
}

// Writes one key of the stopped terminal's store.
void StoreOffline(const TerminalProcess& term, const char* key, const std::string& value) {
  std::string cwd = fs::current_path().string();
  fs::current_path(term.path("app"));
  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  EXPECT_EQ(PutCfgData(key, value.data(), (int)value.size()), 0);
  fs::current_path(cwd);
}

TEST(LegacySelfCheck, a_short_provisioned_tid_restores_once_after_a_matched_card_then_key_2_stores_the_host_s_tid) {
  LegacyBench b("", {"ACQS._1.HOST.TID=123"});
  ASSERT_TRUE(b.term.Running()) << b.term.Output();
  EXPECT_TRUE(StaysUp(b)) << "no backup yet: nothing to restore";
  // A matched card is backed up even before terminal management ran; the
  // configuration error ends nothing, a key ends the wait.
  ASSERT_EQ(b.term.Command(std::string("swipe ") + kCardTrack), "OK");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  b.term.Command("key 0");
  ASSERT_TRUE(RestartsOnce(b)) << b.term.Output();
  // The backup held the short TID too: consumed, it restores nothing again.
  ASSERT_TRUE(b.Begin()) << b.term.Output();
  EXPECT_TRUE(StaysUp(b)) << b.term.Output();

  b.RunDownloads();
  EXPECT_EQ(b.Kinds(), (std::vector<std::string>{"996", "995", "972"})) << b.term.Output();
  EXPECT_TRUE(StaysUp(b));
  b.term.Kill();
  // The host's profile keeps the terminal identifier of the default provisioning.
  EXPECT_EQ(StoredValues(b.term, {"ACQS._1.HOST.TID"}), std::vector<std::string>{"ACQS._1.HOST.TID=12345678"});
}

TEST(LegacySelfCheck, a_tid_cut_short_while_stopped_restores_the_last_backup_and_field_11_goes_on) {
  LegacyBench b;
  ASSERT_TRUE(b.term.Running()) << b.term.Output();
  b.RunDownloads();
  b.Purchase();  // backed up at its swipe
  b.Purchase();  // and again, before its own trace numbers
  b.WaitRequests(5);
  b.term.Kill();
  std::vector<int> before = b.Traces();
  ASSERT_GE(before.size(), 5u);
  StoreOffline(b.term, "ACQS._1.HOST.TID", "12");

  b.term.Start();
  ASSERT_TRUE(RestartsOnce(b)) << b.term.Output();
  ASSERT_TRUE(b.Begin()) << b.term.Output();
  EXPECT_TRUE(StaysUp(b));
  b.Purchase();
  b.WaitRequests(before.size() + 1);
  std::vector<int> after = b.Traces();
  ASSERT_GT(after.size(), before.size());
  // The third purchase's request takes the number after the last one sent.
  std::vector<std::string> kinds = b.Kinds(true);
  size_t third = before.size();
  while (third < kinds.size() && kinds[third] != "0200/200") ++third;
  ASSERT_LT(third, kinds.size()) << testing::PrintToString(kinds);
  int last = 0;
  for (size_t i = 0; i < before.size(); ++i) last = std::max(last, before[i]);
  EXPECT_EQ(after[third], last + 1) << testing::PrintToString(after);
  b.term.Kill();
}

TEST(LegacySelfCheck, three_unlisted_cards_restart_once_and_three_more_without_a_new_backup_do_nothing) {
  LegacyBench b("", kUnlistedRange);
  ASSERT_TRUE(b.term.Running()) << b.term.Output();
  b.RunDownloads();
  b.Purchase();
  b.WaitRequests(4);
  for (int i = 0; i < 2; ++i) b.SwipeOnIdle(kUnlistedTrack);
  EXPECT_TRUE(StaysUp(b)) << "two unlisted cards are allowed";
  ASSERT_EQ(b.term.Command(std::string("swipe ") + kUnlistedTrack), "OK");
  ASSERT_TRUE(RestartsOnce(b)) << b.term.Output();
  ASSERT_TRUE(b.Begin()) << b.term.Output();
  std::vector<int> before = b.Traces();
  for (int i = 0; i < 3; ++i) b.SwipeOnIdle(kUnlistedTrack);
  EXPECT_TRUE(StaysUp(b)) << "no backup since the restore: nothing restored";
  b.Purchase();
  b.WaitRequests(before.size() + 1);
  std::vector<int> after = b.Traces();
  ASSERT_GT(after.size(), before.size());
  int last = 0;
  for (int t : before) last = std::max(last, t);
  EXPECT_EQ(after[before.size()], last + 1) << "field 11 goes on across the restore";
  b.term.Kill();
}

}  // namespace
