// Terminal management end to end: QELPOS and the host simulator on loopback over
// TLS. Key '2' of the idle screen asks the access code; the right code and a yes
// on the confirmation run key injection, parameter download and the Sheba list,
// which stop at the first that fails. The host logs each request and the
// terminal stores the replies.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Calendar.h"
#include "TranObj.h"
#include "comms.h"
#include "config.h"
#include "hostsim_process.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kAccessCode[] = "5913";  // TERMINAL.PASSWORDS.TMS of the default provisioning

// A terminal on its idle screen, pointed at a host simulator of its own.
struct Bench {
  explicit Bench(const std::string& script = "") {
    std::vector<std::string> extra;
    if (!script.empty()) {
      WriteFileBytes(term.path("hostsim.script"), script + "\n");
      extra = {"--script", term.path("hostsim.script")};
    }
    host = std::make_unique<HostSim>(term.home(), extra);
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), host->port());
    term.Start();
  }
  bool Idle(int timeoutMs = 20000) { return WaitFrameTextOn(term, "../images/ads", timeoutMs); }
  // Key '2' and a code on the access-code screen.
  bool EnterCode(const std::string& code) {
    PressKeyOn(term, "2");
    if (!WaitFrameTextOn(term, "GetPass_Manager.png")) return false;
    TypeKeysOn(term, code);
    PressKeyOn(term, "enter");
    return true;
  }
  // The right code and a yes on the confirmation; "no" to the print question.
  // Waits until the downloads are over and the idle screen is back.
  void RunDownloads() {
    ASSERT_TRUE(EnterCode(kAccessCode)) << term.Command("frame");
    ASSERT_TRUE(WaitFrameTextOn(term, "Confirm_GetParam.png")) << term.Command("frame");
    PressKeyOn(term, "enter");
    // Result screens end by themselves after their time.
    bool answered = false;
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
      std::string frame = term.Command("frame");
      if (!answered && frame.find("Config_ok.png") != std::string::npos) {
        term.Command("touch 75 170");
        answered = true;
      }
      if (frame.find("../images/ads") != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the idle screen did not come back: " << term.Command("frame") << term.Output();
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const std::string& r : host->Requests()) kinds.push_back(JsonField(r, "req"));
    return kinds;
  }

  TerminalProcess term;
  std::unique_ptr<HostSim> host;
};

TEST(TerminalManagement, a_wrong_code_opens_nothing_and_the_right_one_injects_keys_downloads_parameters_and_sheba) {
  Bench b;
  ASSERT_FALSE(b.host->port().empty()) << ReadFileBytes(b.term.path("hostsim.out"));
  ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
  ASSERT_TRUE(b.Idle()) << b.term.Output();
  b.term.Command("timescale 10");

  ASSERT_TRUE(b.EnterCode("1111"));
  EXPECT_TRUE(WaitFrameTextOn(b.term, "Error_Password.png")) << b.term.Command("frame");
  ASSERT_TRUE(b.Idle());
  EXPECT_TRUE(b.host->Requests().empty());

  b.RunDownloads();
  std::vector<std::string> requests = b.host->Requests();
  ASSERT_EQ(b.Kinds(), (std::vector<std::string>{"996", "995", "972"}))
      << b.term.Output() << ReadFileBytes(b.term.path("hostsim.out"));
  int lastTrace = 0;
  for (const std::string& r : requests) {
    EXPECT_EQ(JsonField(r, "mti"), "0800") << r;
    int trace = std::stoi(JsonField(r, "stan"));
    EXPECT_GT(trace, lastTrace) << "field 11 rises";
    lastTrace = trace;
    EXPECT_NE(r.find("\"mac_ok\":true"), std::string::npos) << r;
  }
  b.term.Kill();

  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(b.term.path("app"));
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

  // The access code is sealed in the store; neither the console nor the host's
  // log shows a key in the clear.
  std::string store = ReadFileBytes(b.term.path("app/INTERNALCFG.XML"));
  std::string::size_type at = store.find("TERMINAL.PASSWORDS.TMS");
  ASSERT_NE(at, std::string::npos);
  std::string entry = store.substr(at, store.find('\n', at) - at);
  EXPECT_NE(entry.find("sealed="), std::string::npos) << entry;
  EXPECT_EQ(entry.find(std::string("\"") + kAccessCode + "\""), std::string::npos) << entry;
  std::string console = b.term.Output();
  std::string log = ReadFileBytes(b.term.path("hostsim.log.jsonl"));
  for (const char* secret : {"keys/master.key", "keys/master_pin.key"}) {
    std::string key = ReadFileBytes(b.term.path(secret));
    key = key.substr(0, key.find_first_of("\r\n"));
    EXPECT_EQ(console.find(key), std::string::npos) << secret;
    EXPECT_EQ(log.find(key), std::string::npos) << secret;
  }
}

TEST(TerminalManagement, the_downloads_stop_at_the_first_that_fails) {
  struct Case {
    const char* script;
    std::vector<std::string> sent;
  } cases[] = {
      {"on req=996 decline 05", {"996"}},
      {"on req=995 decline 05", {"996", "995"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Bench b(c.script);
    ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
    ASSERT_TRUE(b.Idle()) << b.term.Output();
    b.term.Command("timescale 10");
    b.RunDownloads();
    EXPECT_EQ(b.Kinds(), c.sent) << b.term.Output();
    b.term.Kill();
  }
}

// A purchase of today as the reversal queue keeps it; as an approval (with a
// reference number) as the advice queue keeps it.
std::string QueuedRecord(const char* trace, bool approved) {
  TranObj t;
  std::memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  t.AcqNo = 1;
  t.nCommType = COMMS_MEDIA_IP;
  std::snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, approved ? "0210" : "0200");
  std::snprintf(t.IsoFields.szPan, sizeof t.IsoFields.szPan, "5894631234567890");
  std::snprintf(t.IsoFields.szProcCode, sizeof t.IsoFields.szProcCode, "000000");
  std::snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "000000050000");
  std::snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%s", trace);
  std::snprintf(t.IsoFields.szLocalTime, sizeof t.IsoFields.szLocalTime, "101500");
  std::snprintf(t.IsoFields.szTermId, sizeof t.IsoFields.szTermId, "12345678");
  std::snprintf(t.IsoFields.szMerchantId, sizeof t.IsoFields.szMerchantId, "000000000012345");
  std::snprintf(t.IsoFields.szEntryMode, sizeof t.IsoFields.szEntryMode, "021");
  std::snprintf(t.IsoFields.szField25, sizeof t.IsoFields.szField25, "10");
  std::snprintf(t.IsoFields.szCurrency, sizeof t.IsoFields.szCurrency, "364");
  if (approved) {
    std::snprintf(t.IsoFields.szRespCode, sizeof t.IsoFields.szRespCode, "00");
    std::memcpy(t.szResultCode, "00", 2);
    std::snprintf(t.IsoFields.szRrn, sizeof t.IsoFields.szRrn, "000000123456");
  }
  t.ucNII[1] = 0x03;
  std::memcpy(t.ucTPDU, "\x60\x00\x03\x00\x00", 5);
  char today[9], now[7];
  GetDateTimeText(today, now);
  std::snprintf(t.IsoFields.szLocalDate, sizeof t.IsoFields.szLocalDate, "%.4s", today + 4);
  std::snprintf(t.szTranDate, sizeof t.szTranDate, "%s", today);
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

// The scheduled idle send connects by itself (the exchange never does): once
// terminal management has run, a queued reversal and advice reach the host at
// the first pass after 60 s, the reversal first.
TEST(TerminalManagement, queued_records_reach_the_host_at_the_first_scheduled_pass) {
  Bench b;
  ASSERT_TRUE(b.term.WaitReady()) << b.term.Output();
  ASSERT_TRUE(b.Idle()) << b.term.Output();
  b.term.Command("timescale 10");
  b.RunDownloads();
  ASSERT_EQ(b.Kinds().size(), 3u);
  b.term.Kill();

  WriteFileBytes(b.term.path("app/REVERSAL.DB"), QueuedRecord("000041", false));
  WriteFileBytes(b.term.path("app/CONF_ADVICE.DB"), QueuedRecord("000042", true));
  TerminalProcess again("QELPOS", b.term.home());
  again.Start();
  ASSERT_TRUE(again.WaitReady()) << again.Output();
  ASSERT_TRUE(WaitFrameTextOn(again, "../images/ads", 20000)) << again.Output();
  // 60 s of platform time in 0.6 s; key '0' (it opens nothing) ends the wait
  // begun at the old pace.
  again.Command("timescale 100");
  again.Command("key 0");
  std::vector<std::string> sent;
  for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && sent.size() < 5;) {
    sent = b.Kinds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(sent, (std::vector<std::string>{"996", "995", "972", "400", "215"})) << again.Output();
  std::vector<std::string> requests = b.host->Requests();
  EXPECT_EQ(JsonField(requests[3], "mti"), "0420");
  EXPECT_EQ(JsonField(requests[4], "mti"), "0220");
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && std::filesystem::file_size(again.path("app/CONF_ADVICE.DB")) != 0;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(std::filesystem::file_size(again.path("app/REVERSAL.DB")), 0u);
  EXPECT_EQ(std::filesystem::file_size(again.path("app/CONF_ADVICE.DB")), 0u);
  again.Kill();
}

}  // namespace
