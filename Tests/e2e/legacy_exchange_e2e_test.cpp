// The earlier release's host exchange end to end: QELPOS-legacy in a fresh home
// and the host simulator on loopback, driven as a person does (the manager menu
// behind key '4' and the daily service code, the test card's balance inquiry
// and purchase). Its requests identify it by the terminal-information template
// of field 48 and are MACed under the master key for key injection and the
// parameter download, under the MAC working key otherwise (recomputed here with
// OpenSSL on the bytes the terminal sent). A reversal that cannot be delivered
// stops the next request with the bare error picture; a lost advice reply is
// resent, never reversed. Replies are dumped on the console without card data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MessageScreens.h"
#include "TranObj.h"
#include "engine_purchase.h"
#include "frame_items.h"
#include "hostsim_process.h"
#include "openssl_des.h"
#include "temp_home.h"
#include "terminal_process.h"
#include "terminal_session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using session::RequestsOf;

namespace {

const char kTemplate[] = "010202400124308JUN1.2.06D010350E192.168.100.106C010440F0024tel mar5390";

int Records(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// QELPOS-legacy in a fresh home talking plain TCP through a recording relay to
// a host simulator with the script's rules.
struct LegacyBench {
  explicit LegacyBench(const std::string& rules = "", const std::string& settings = "") : term("QELPOS-legacy") {
    std::ofstream(term.path("rules.txt")) << rules << "\n";
    std::ofstream(term.path("appcfg/QELPOS.txt"), std::ios::app) << "ACQS._1.HOST.ETH._1.SSL=N\n" << settings;
    StartHost();
    relay = std::make_unique<RecordingRelay>(static_cast<uint16_t>(std::stoi(port)));
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), std::to_string(relay->port()));
    term.Start();
  }
  // A host on the port of the one before it (a fresh one the first time).
  void StartHost() {
    std::vector<std::string> extra = {"--plain", "--script", term.path("rules.txt")};
    if (!port.empty()) extra.insert(extra.end(), {"--port", port});
    host = std::make_unique<HostSim>(term.home(), extra);
    port = host->port();
  }
  std::vector<std::string> Log() const { return host ? host->Requests() : std::vector<std::string>{}; }

  TerminalProcess term;
  std::string port;
  std::unique_ptr<HostSim> host;
  std::unique_ptr<RecordingRelay> relay;
};

std::vector<std::string> Kinds(const std::vector<std::string>& log) {
  std::vector<std::string> kinds;
  for (const std::string& r : log) kinds.push_back(JsonField(r, "mti") + "/" + JsonField(r, "req"));
  return kinds;
}

bool Shown(const std::vector<std::string>& pictures, const std::string& needle) {
  for (const std::string& p : pictures)
    if (p.find(needle) != std::string::npos) return true;
  return false;
}

TEST(LegacyExchange, requests_identify_the_earlier_release_and_are_maced_under_the_master_key_for_keys_and_parameters) {
  // The host's Sheba list: three ISO 13616 account numbers, the last flagged
  // active (which the earlier release does not take).
  const std::vector<std::string> ibans = {"IR820540102680020817909002", "IR050170000000123456789012",
                                          "IR370120000000003456789012"};
  // The balance reply carries the request's card data back, as some hosts do.
  LegacyBench b(
      "sheba clear\nsheba " + ibans[0] + "\nsheba " + ibans[1] + "\nsheba " + ibans[2] + " active\non req=108 echocard",
      "SHEBA.ACTIVE=2\n");
  ASSERT_FALSE(b.port.empty()) << ReadFileBytes(b.term.path("hostsim.out"));
  ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
  ASSERT_TRUE(session::SetUpThroughManagerMenu(b.term)) << b.term.Command("frame") << b.term.Output();
  std::vector<std::string> balance = session::Balance(b.term);
  ASSERT_TRUE(Shown(balance, session::kIdle)) << testing::PrintToString(balance) << b.term.Output();
  std::vector<std::string> purchase = session::Purchase(b.term, "50000");
  ASSERT_TRUE(Shown(purchase, session::kIdle)) << testing::PrintToString(purchase) << b.term.Output();

  std::vector<std::string> log = session::WaitLog(b.term.path("hostsim.log.jsonl"), 6);
  ASSERT_EQ(Kinds(log),
            (std::vector<std::string>{"0800/996", "0800/995", "0800/972", "0100/108", "0200/200", "0220/215"}))
      << b.term.Output();
  for (const std::string& r : log) {
    SCOPED_TRACE(r);
    std::string req = JsonField(r, "req");
    EXPECT_EQ(JsonField(r, "f48").substr(0, 70), kTemplate);
    EXPECT_NE(r.find("\"mac_ok\":true"), std::string::npos);
    EXPECT_EQ(JsonField(r, "mac_key"), req == "996" || req == "995" ? "MasterKey" : "SEC_M");
  }
  b.term.Kill();

  // The bytes the terminal sent, one frame a request in the same order: the
  // MAC (the last 8 bytes, over the message before it) of the parameter
  // download under the provisioned master key, of the balance inquiry under
  // the MAC working key the terminal stored.
  std::vector<std::string> sent = b.relay->Requests();
  ASSERT_EQ(sent.size(), log.size());
  std::string master = Unhex(ReadFileBytes(b.term.path("keys/master.key")).substr(0, 32));
  std::string macKey = session::StoreValue(b.term.home(), "TERMINAL.SEC_M");
  ASSERT_EQ(macKey.size(), 16u);
  struct Case {
    size_t index;
    const std::string& key;
  } cases[] = {{1, master}, {3, macKey}};
  for (const Case& c : cases) {
    const std::string& frame = sent[c.index];
    ASSERT_GT(frame.size(), 5u + 8u + 10u);
    std::string message = frame.substr(5, frame.size() - 5 - 8);
    EXPECT_EQ(OpenSslRetailMac(c.key, message), frame.substr(frame.size() - 8)) << Kinds(log)[c.index];
    EXPECT_NE(frame.find(kTemplate), std::string::npos) << "field 48 as sent";
  }

  // The Sheba list as the earlier release stores it: the three accounts (each
  // checked by the ISO 13616 check, mod 97 of the rearranged digits is 1), "0"
  // in the slots after them, the count, the active account left as it was.
  EXPECT_EQ(session::StoreValue(b.term.home(), "SHEBA.COUNT"), "3");
  EXPECT_EQ(session::StoreValue(b.term.home(), "SHEBA.ACTIVE"), "2");
  for (int i = 1; i <= 10; ++i) {
    std::string id = session::StoreValue(b.term.home(), "SHEBA._" + std::to_string(i) + ".ID");
    SCOPED_TRACE(i);
    if (i > 3) {
      EXPECT_EQ(id, "0");
      continue;
    }
    EXPECT_EQ(id, ibans[i - 1]);
    int mod = 0;
    for (char ch : id.substr(4) + id.substr(0, 4)) {
      std::string digits = (ch >= 'A' && ch <= 'Z') ? std::to_string(ch - 'A' + 10) : std::string(1, ch);
      for (char d : digits) mod = (mod * 10 + (d - '0')) % 97;
    }
    EXPECT_EQ(mod, 1) << id;
  }

  // Every reply's arrival is written with its type; the balance reply is dumped
  // in hexadecimal, its card number, track 2 and PIN block as "**" a byte (no
  // secret anywhere, below).
  std::string console = b.term.Output();
  for (const char* line : {"trans1 :36", "trans1 :37", "trans1 :38", "trans1 :5", "trans1 :1"})
    EXPECT_NE(console.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << console;
  std::string afterBalance = console.substr(console.find("trans1 :5\n"));
  afterBalance = afterBalance.substr(0, afterBalance.find("trans1 :", 1));
  EXPECT_NE(afterBalance.find("\n00 "), std::string::npos) << "the reply's bytes follow";
  EXPECT_NE(afterBalance.find("** ** ** ** ** ** ** **"), std::string::npos) << afterBalance;
  session::ExpectNoSecrets(b.term.home(), console);
}

// A purchase whose host goes away before replying leaves its reversal queued.
// With the host gone the next request is not sent: the reversal cannot be
// delivered, and the error picture shows alone (no title, no text) for a
// second. Once the host is back the reversal goes first; its reply, which
// carries the card data back, is dumped without it.
TEST(LegacyExchange, an_undelivered_reversal_shows_the_bare_error_picture_and_sends_nothing_else) {
  LegacyBench b("on req=200 n=1 noreply\non req=400 echocard\non req=108 echocard");
  ASSERT_FALSE(b.port.empty()) << ReadFileBytes(b.term.path("hostsim.out"));
  ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
  ASSERT_TRUE(session::SetUpThroughManagerMenu(b.term)) << b.term.Command("frame") << b.term.Output();
  size_t logged = 4;
  std::future<std::vector<std::string>> lost =
      std::async(std::launch::async, [&] { return session::Purchase(b.term, "50000", 180000); });
  ASSERT_EQ(session::WaitLog(b.term.path("hostsim.log.jsonl"), logged, 60000).size(), logged);
  b.host.reset();
  std::vector<std::string> seen = lost.get();
  ASSERT_TRUE(Shown(seen, session::kIdle)) << testing::PrintToString(seen) << b.term.Output();
  // The flow's own attempt and the idle screen's at once after a failed
  // exchange are over before the card comes.
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
    std::string out = b.term.Output();
    size_t idle = out.find("ReversalTranProc dial 0", out.find("SendRecvPacket: type 1,"));
    if (idle != std::string::npos && out.find("trans1 :9", idle) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(session::WaitTop(b.term, session::kIdle));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(Records(b.term.path("app/REVERSAL.DB")), 1) << b.term.Output();

  size_t framesBefore = b.relay->Requests().size();
  std::string consoleBefore = b.term.Output();
  ASSERT_TRUE(session::WaitTop(b.term, session::kIdle));
  ASSERT_EQ(b.term.Command(std::string("swipe ") + session::kTestTrack), "OK");
  ASSERT_TRUE(session::WaitTop(b.term, "mnu_Customer.png")) << b.term.Command("frame") << b.term.Output();
  b.term.Command("key 2");
  ASSERT_TRUE(session::WaitTop(b.term, "GetPin_")) << b.term.Command("frame");
  for (char k : std::string("1234")) {
    b.term.Command(std::string("key ") + k);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  b.term.Command("key enter");
  // The error picture: how long it stays, and that it draws nothing else.
  const std::string error = MsgPicture(MSG_ERROR);
  ASSERT_TRUE(session::WaitTop(b.term, error, 60000)) << b.term.Command("frame") << b.term.Output();
  auto shown = Clock::now();
  Frame f = ParseFrame(b.term.Command("frame"));
  EXPECT_TRUE(f.text_strings().empty()) << b.term.Command("frame");
  EXPECT_EQ(f.pictures().size(), 1u) << b.term.Command("frame");
  while (session::TopPicture(b.term) == error && Clock::now() - shown < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shown).count();
  EXPECT_GE(ms, 800);
  EXPECT_LE(ms, 2500);
  ASSERT_TRUE(session::WaitTop(b.term, session::kIdle, 30000)) << b.term.Command("frame");
  std::string during = b.term.Output().substr(consoleBefore.size());
  EXPECT_NE(during.find("DB2 , MsgType:3 \n"), std::string::npos) << during;
  EXPECT_EQ(during.find("SendRecvPacket: type 5"), std::string::npos) << "the balance inquiry was not sent\n" << during;
  EXPECT_EQ(b.relay->Requests().size(), framesBefore);
  EXPECT_EQ(Records(b.term.path("app/REVERSAL.DB")), 1);

  // The host back on its port: the next balance inquiry delivers the reversal first.
  b.StartHost();
  ASSERT_FALSE(b.port.empty());
  std::vector<std::string> balance = session::Balance(b.term);
  ASSERT_TRUE(Shown(balance, session::kIdle)) << testing::PrintToString(balance) << b.term.Output();
  std::vector<std::string> log = session::WaitLog(b.term.path("hostsim.log.jsonl"), logged + 2);
  ASSERT_EQ(log.size(), logged + 2) << b.term.Output();
  EXPECT_EQ(JsonField(log[logged], "mti"), "0420");
  EXPECT_EQ(JsonField(log[logged], "stan"), JsonField(log[3], "stan")) << "the lost purchase is reversed";
  EXPECT_EQ(JsonField(log[logged + 1], "mti"), "0100");
  EXPECT_EQ(Records(b.term.path("app/REVERSAL.DB")), 0);
  b.term.Kill();
  std::string console = b.term.Output();
  EXPECT_NE(console.find("trans1 :9\n"), std::string::npos) << console;
  EXPECT_NE(console.find("trans1 :5\n"), std::string::npos) << console;
  session::ExpectNoSecrets(b.term.home(), console);
}

// An approved purchase whose advice reply is lost: the journal holds the
// purchase, so the next send of the queues (the idle screen's, or a new
// purchase's) sends no reversal of it; the advice goes again, then the new
// purchase. The host's ledger and the terminal's
// journal agree.
TEST(LegacyExchange, a_lost_advice_reply_is_resent_and_never_reverses_the_approved_purchase) {
  LegacyBench b("on req=215 n=1 noreply");
  ASSERT_FALSE(b.port.empty()) << ReadFileBytes(b.term.path("hostsim.out"));
  ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
  ASSERT_TRUE(session::SetUpThroughManagerMenu(b.term)) << b.term.Command("frame") << b.term.Output();
  std::vector<std::string> first = session::Purchase(b.term, "50000");
  ASSERT_TRUE(Shown(first, session::kIdle)) << testing::PrintToString(first) << b.term.Output();
  std::vector<std::string> log = session::WaitLog(b.term.path("hostsim.log.jsonl"), 5);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(JsonField(log[4], "mti"), "0220");
  // The advice's reply never comes; the idle screen sends the queues again (at
  // once after the failed exchange, else on its schedule, ten times faster here)
  // through the same reversal step a new purchase uses.
  b.term.Command("timescale 10");
  for (auto end = Clock::now() + std::chrono::seconds(90);
       Clock::now() < end && Records(b.term.path("app/CONF_ADVICE.DB")) != 0;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  b.term.Command("timescale 1");
  ASSERT_TRUE(session::WaitTop(b.term, session::kIdle));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::vector<std::string> second = session::Purchase(b.term, "60000");
  ASSERT_TRUE(Shown(second, session::kIdle)) << testing::PrintToString(second) << b.term.Output();
  log = session::WaitLog(b.term.path("hostsim.log.jsonl"), 8);
  std::string stanA = JsonField(log[3], "stan");
  std::vector<std::string> after(log.begin() + 5, log.end());
  ASSERT_EQ(Kinds(after), (std::vector<std::string>{"0220/215", "0200/200", "0220/215"})) << b.term.Output();
  EXPECT_EQ(JsonField(after[0], "stan"), stanA) << "the first purchase's advice again";
  EXPECT_EQ(JsonField(after[1], "amount"), "000000060000");
  EXPECT_TRUE(RequestsOf(log, "0420").empty()) << "no reversal of an approved purchase";
  b.term.Kill();

  std::string cwd = fs::current_path().string();
  fs::current_path(b.term.path("app"));
  ExpectHostAndTerminalAgree(log);
  fs::current_path(cwd);
  EXPECT_EQ(Records(b.term.path("app/TRANSACTION.DB")), 2);
  session::ExpectNoSecrets(b.term.home(), b.term.Output());
}

// The earlier release keeps the reversal queue's duplicate check: a queued
// reversal of a purchase the journal holds as approved (its advice's reply was
// lost, so the advice is queued too) is dropped, never sent as a 0420 that would
// reverse a printed purchase. The program is stopped with A's advice queued and
// the reversal queue given A's request record; started again, it sends A's
// advice, then the new purchase B, and no reversal.
TEST(LegacyExchange, a_queued_reversal_of_a_journalled_purchase_is_dropped_and_its_advice_sent) {
  LegacyBench b("on req=215 noreply");
  ASSERT_FALSE(b.port.empty()) << ReadFileBytes(b.term.path("hostsim.out"));
  ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
  ASSERT_TRUE(session::SetUpThroughManagerMenu(b.term)) << b.term.Command("frame") << b.term.Output();
  std::vector<std::string> first = session::Purchase(b.term, "50000");
  ASSERT_TRUE(Shown(first, session::kIdle)) << testing::PrintToString(first) << b.term.Output();
  std::vector<std::string> log = session::WaitLog(b.term.path("hostsim.log.jsonl"), 5);
  ASSERT_EQ(Kinds(log).back(), "0220/215");
  b.term.Kill();
  const std::string stanA = JsonField(log[3], "stan");
  ASSERT_EQ(Records(b.term.path("app/TRANSACTION.DB")), 1);
  ASSERT_EQ(Records(b.term.path("app/CONF_ADVICE.DB")), 1);

  // A's record as the reversal queue keeps a request: the advice's copy (whole
  // card number) without the reply.
  TranObj reversal;
  std::string advice = ReadFileBytes(b.term.path("app/CONF_ADVICE.DB"));
  ASSERT_EQ(advice.size(), sizeof reversal);
  std::memcpy(&reversal, advice.data(), sizeof reversal);
  ASSERT_EQ(std::string(reversal.IsoFields.szTraceNo), stanA);
  std::snprintf(reversal.IsoFields.szMsgCode, sizeof reversal.IsoFields.szMsgCode, "0200");
  std::memset(reversal.IsoFields.szRespCode, 0, sizeof reversal.IsoFields.szRespCode);
  std::memset(reversal.IsoFields.szRrn, 0, sizeof reversal.IsoFields.szRrn);
  std::memset(reversal.szResultCode, 0, sizeof reversal.szResultCode);
  reversal.bRespRecv = 0;
  WriteFileBytes(b.term.path("app/REVERSAL.DB"),
                 std::string(reinterpret_cast<const char*>(&reversal), sizeof reversal));
  explicit_bzero(&reversal, sizeof reversal);

  std::ofstream(b.term.path("rules.txt")) << "\n";
  b.host.reset();
  b.StartHost();
  ASSERT_FALSE(b.port.empty());
  TerminalProcess again("QELPOS-legacy", b.term.home());
  again.Start();
  ASSERT_TRUE(again.WaitReady()) << again.Output();
  std::vector<std::string> second = session::Purchase(again, "60000");
  ASSERT_TRUE(Shown(second, session::kIdle)) << testing::PrintToString(second) << again.Output();
  log = session::WaitLog(b.term.path("hostsim.log.jsonl"), 8);
  std::vector<std::string> after(log.begin() + 5, log.end());
  ASSERT_EQ(Kinds(after), (std::vector<std::string>{"0220/215", "0200/200", "0220/215"})) << again.Output();
  EXPECT_EQ(JsonField(after[0], "stan"), stanA) << "A's advice";
  EXPECT_EQ(JsonField(after[1], "amount"), "000000060000");
  EXPECT_TRUE(RequestsOf(log, "0420").empty()) << "no reversal of the approved purchase";
  again.Kill();
  EXPECT_EQ(Records(b.term.path("app/REVERSAL.DB")), 0);

  std::string cwd = fs::current_path().string();
  fs::current_path(b.term.path("app"));
  ExpectHostAndTerminalAgree(log);
  fs::current_path(cwd);
  EXPECT_EQ(Records(b.term.path("app/TRANSACTION.DB")), 2);
  session::ExpectNoSecrets(b.term.home(), b.term.Output() + again.Output());
}

}  // namespace
