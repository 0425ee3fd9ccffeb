// The approved purchase's copies in QELPOS-legacy itself, against the host
// simulator on loopback over TLS: a customer at the idle screen (card, amount,
// PIN), the customer copy printed by the receipt worker, then the merchant copy
// after 3 s or when asked; with the second copy off the flow waits for the
// customer copy (message kind 16) before the idle screen comes back. The paper
// runs out at the approval in the asked and the single-copy runs: the printer
// message has the screen until paper is back, and nothing is asked meanwhile.
// One home: QELPOS runs terminal management once (keys, parameters, Sheba), then
// QELPOS-legacy is started on it with each run's settings. Last, the kit's flow
// entry linked with the legacy twins shows the purchase flow's own result.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hostsim_process.h"
#include "print_record.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kTrack2[] = "6037991234567890=2712101";  // the documented test card
const char kPan[] = "6037991234567890";
const char kIdle[] = "../images/ads";
const char kCustomerTitle[] = "خرید-رسید مشتری";
const char kMerchantTitle[] = "خرید-رسید پذیرنده";
const char kSuccess[] = "--------***تراکنش موفق***--------";

int Records(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

bool Shows(TerminalProcess& term, const std::string& needle) {
  return term.Command("frame").find(needle) != std::string::npos;
}

// Key '2', the access code, yes on the confirmation, no printed slip; back on
// the idle screen once the downloads are over.
bool RunDownloads(TerminalProcess& term, const std::string& accessCode) {
  PressKeyOn(term, "2");
  if (!WaitFrameTextOn(term, "GetPass_Manager.png")) return false;
  TypeKeysOn(term, accessCode);
  PressKeyOn(term, "enter");
  if (!WaitFrameTextOn(term, "Confirm_GetParam.png")) return false;
  PressKeyOn(term, "enter");
  bool answered = false;
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
    std::string frame = term.Command("frame");
    if (!answered && frame.find("Config_ok.png") != std::string::npos) {
      term.Command("touch 75 170");
      answered = true;
    }
    if (answered && frame.find(kIdle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The customer's part of a purchase of 50000 Rials; true once the PIN went.
bool Purchase(TerminalProcess& term) {
  if (!WaitFrameTextOn(term, kIdle, 20000)) return false;
  bool menu = false;
  for (int i = 0; i < 5 && !menu; ++i) {
    term.Command(std::string("swipe ") + kTrack2);
    menu = WaitFrameTextOn(term, "mnu_Customer.png", 2000);
  }
  if (!menu) return false;
  PressKeyOn(term, "1");
  if (!WaitFrameTextOn(term, "GetAmount.png")) return false;
  TypeKeysOn(term, "50000");
  PressKeyOn(term, "enter");
  if (!WaitFrameTextOn(term, "GetPin_")) return false;
  TypeKeysOn(term, "1234");
  return term.Command("key enter") == "OK";
}

int Count(const Printout& p, const std::string& logical) {
  std::string visual = Visual(logical);
  int n = 0;
  for (const std::string& t : DrawnTexts(p)) n += t == visual;
  return n;
}

class LegacyReceipt : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<HostSim>(setup_.home());
    ASSERT_FALSE(host_->port().empty());
    const std::string cfg = setup_.path("appcfg/QELPOS.txt");
    PointTerminalAt(cfg, host_->port());
    std::string text = "\n" + ReadFileBytes(cfg);
    size_t at = text.find("\nTERMINAL.PASSWORDS.TMS=");
    ASSERT_NE(at, std::string::npos);
    at += 24;
    std::string code = text.substr(at, text.find_first_of("\r\n", at) - at);
    setup_.Start();
    ASSERT_TRUE(setup_.WaitReady());
    ASSERT_TRUE(WaitFrameTextOn(setup_, kIdle, 20000));
    ASSERT_TRUE(RunDownloads(setup_, code)) << setup_.Command("frame");
    setup_.Kill();
  }
  // Starts QELPOS-legacy on the home with these settings.
  void StartLegacy(const std::string& settings) {
    legacy_.reset();
    WriteFileBytes(setup_.path("appcfg/QELPOS.txt"), settings);
    legacy_ = std::make_unique<TerminalProcess>("QELPOS-legacy", setup_.home());
    legacy_->Start();
    ASSERT_TRUE(legacy_->WaitReady());
  }
  std::vector<Printout> PrintoutsFrom(size_t from) {
    std::vector<Printout> all = ReadPrintouts(setup_.path("printer"));
    return from < all.size() ? std::vector<Printout>(all.begin() + static_cast<long>(from), all.end())
                             : std::vector<Printout>();
  }
  size_t PrintoutCount() { return ReadPrintouts(setup_.path("printer")).size(); }
  bool WaitPrintouts(size_t n, int ms = 30000) {
    for (auto end = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < end;) {
      if (PrintoutCount() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void ExpectCopies(const std::vector<Printout>& ps, bool merchant) {
    // The pre-printed header, the customer copy's body, the whole merchant copy.
    ASSERT_EQ(ps.size(), merchant ? 3u : 2u);
    EXPECT_EQ(Count(ps[0], kCustomerTitle), 1);
    EXPECT_EQ(Count(ps[0], kSuccess), 0);
    EXPECT_EQ(Count(ps[1], kSuccess), 1);
    EXPECT_EQ(Count(ps[1], kCustomerTitle) + Count(ps[1], kMerchantTitle), 0) << "the body does not repeat the header";
    if (!merchant) return;
    EXPECT_EQ(Count(ps[2], kMerchantTitle), 1);
    EXPECT_EQ(Count(ps[2], kCustomerTitle), 0);
    EXPECT_EQ(Count(ps[2], "شماره کارت"), 1);
    EXPECT_EQ(Count(ps[2], kSuccess), 1);
  }
  void ExpectNoPan() {
    EXPECT_EQ(legacy_->Output().find(kPan), std::string::npos);
    EXPECT_EQ(ReadFileBytes(setup_.path("app/LASTTKT.DB")).find(kPan), std::string::npos);
    for (const Printout& p : ReadPrintouts(setup_.path("printer")))
      EXPECT_EQ(ReadFileBytes(p.txt_path).find(kPan), std::string::npos);
  }
  void TearDown() override {
    if (legacy_ && HasFailure()) ADD_FAILURE() << legacy_->Command("frame") << legacy_->Output();
    legacy_.reset();
    KeepPrintouts(setup_.path("printer"), ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  TerminalProcess setup_;
  std::unique_ptr<HostSim> host_;
  std::unique_ptr<TerminalProcess> legacy_;
};

TEST_F(LegacyReceipt, merchant_copy_after_three_seconds_or_when_asked_follows_the_whole_customer_copy) {
  // Fast: the merchant copy 3 s after the customer copy, unasked.
  StartLegacy("TERMINAL.FIRSTPRINT=1\nTERMINAL.SECONDPRINT=1\nTERMINAL.SECONDPRINTFAST=1\n");
  size_t before = PrintoutCount();
  int tickets = Records(setup_.path("app/LASTTKT.DB"));
  ASSERT_TRUE(Purchase(*legacy_)) << legacy_->Command("frame");
  ASSERT_TRUE(WaitPrintouts(before + 2));
  auto customer = Clock::now();
  ASSERT_TRUE(WaitPrintouts(before + 3));
  double gap = std::chrono::duration<double>(Clock::now() - customer).count();
  EXPECT_GE(gap, 2.5);
  EXPECT_LT(gap, 6.0);
  EXPECT_TRUE(WaitFrameTextOn(*legacy_, kIdle, 20000));
  ExpectCopies(PrintoutsFrom(before), true);
  EXPECT_EQ(Records(setup_.path("app/LASTTKT.DB")), tickets + 2);

  // Asked, with the paper out at the approval: the printer message keeps the
  // screen, and the question comes once the paper is back.
  StartLegacy("TERMINAL.SECONDPRINTFAST=0\n");
  before = PrintoutCount();
  tickets = Records(setup_.path("app/LASTTKT.DB"));
  ASSERT_TRUE(Purchase(*legacy_)) << legacy_->Command("frame");
  ASSERT_TRUE(WaitFrameTextOn(*legacy_, "Msg_Trans_ok.png", 30000));
  ASSERT_TRUE(WaitPrintouts(before + 1)) << "the pre-printed header";
  EXPECT_EQ(legacy_->Command("paper out"), "OK paper out");
  ASSERT_TRUE(WaitFrameTextOn(*legacy_, "Error_Printer.png", 20000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(Shows(*legacy_, "yesnoreceipt.png"));
  EXPECT_EQ(PrintoutCount(), before + 1);
  EXPECT_EQ(legacy_->Command("paper in"), "OK paper in");
  ASSERT_TRUE(WaitFrameTextOn(*legacy_, "yesnoreceipt.png", 20000));
  ASSERT_TRUE(WaitPrintouts(before + 2));
  PressKeyOn(*legacy_, "enter");
  ASSERT_TRUE(WaitPrintouts(before + 3));
  EXPECT_TRUE(WaitFrameTextOn(*legacy_, kIdle, 20000));
  ExpectCopies(PrintoutsFrom(before), true);
  EXPECT_EQ(Records(setup_.path("app/LASTTKT.DB")), tickets + 2);
  ExpectNoPan();
}

TEST_F(LegacyReceipt, single_copy_keeps_the_flow_until_the_customer_copy_is_printed) {
  StartLegacy("TERMINAL.FIRSTPRINT=1\nTERMINAL.SECONDPRINT=0\n");
  size_t before = PrintoutCount();
  ASSERT_TRUE(Purchase(*legacy_)) << legacy_->Command("frame");
  ASSERT_TRUE(WaitFrameTextOn(*legacy_, "Msg_Trans_ok.png", 30000));
  size_t approvalAt = legacy_->Output().size();
  ASSERT_TRUE(WaitPrintouts(before + 1)) << "the pre-printed header";
  EXPECT_EQ(legacy_->Command("paper out"), "OK paper out");
  ASSERT_TRUE(WaitFrameTextOn(*legacy_, "Error_Printer.png", 20000));
  // No idle screen while the copy waits for paper.
  for (auto end = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < end;) {
    ASSERT_FALSE(Shows(*legacy_, kIdle)) << "the flow ended before its copy";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  size_t waitingShown = legacy_->Output().size();
  EXPECT_EQ(legacy_->Command("paper in"), "OK paper in");
  ASSERT_TRUE(WaitPrintouts(before + 2));
  ASSERT_TRUE(WaitFrameTextOn(*legacy_, kIdle, 20000));
  ExpectCopies(PrintoutsFrom(before), false);
  // The flow's wait for the copy shows message kind 16, once the paper wait is
  // over: never over the printer message.
  std::string out = legacy_->Output();
  size_t kind16 = out.find("MsgType:16", approvalAt);
  ASSERT_NE(kind16, std::string::npos);
  EXPECT_GE(kind16, waitingShown);
  ExpectNoPan();
}

// The purchase flow itself, linked with the legacy twins (the kit's flow entry
// runs the dispatcher with the test card read): with the second copy off it
// returns 22 once the worker's customer copy is out, message kind 16 shown for
// the wait.
TEST(LegacyReceiptFlow, purchase_with_a_single_copy_returns_22_after_its_copy) {
  TerminalProcess term;
  HostSim host(term.home());
  ASSERT_FALSE(host.port().empty());
  const std::string cfg = term.path("appcfg/QELPOS.txt");
  PointTerminalAt(cfg, host.port());
  WriteFileBytes(cfg, ReadFileBytes(cfg) + "TERMINAL.FIRSTPRINT=1\nTERMINAL.SECONDPRINT=0\n");
  term.SetExecutable("Tests/driver/kit_driver_legacy", {"flow", "1"});
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(WaitFrameTextOn(term, "GetAmount.png", 30000)) << term.Command("frame");
  TypeKeysOn(term, "50000");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPin_", 30000)) << term.Command("frame");
  TypeKeysOn(term, "1234");
  PressKeyOn(term, "enter");
  ASSERT_EQ(term.WaitExit(60000), 0) << term.Output();
  std::string out = term.Output();
  size_t result = out.rfind("RESULT ");
  ASSERT_NE(result, std::string::npos) << out;
  EXPECT_EQ(out.substr(result, out.find('\n', result) - result), "RESULT 22 ");
  size_t approved = out.find("ucRet:0");
  ASSERT_NE(approved, std::string::npos) << out;
  size_t body = out.find("PrintSuccessTrans ++", approved);
  size_t kind16 = out.find("MsgType:16", approved);
  EXPECT_NE(body, std::string::npos);
  EXPECT_NE(kind16, std::string::npos);
  std::vector<Printout> ps = ReadPrintouts(term.path("printer"));
  ASSERT_EQ(ps.size(), 2u) << "the pre-printed header and the customer copy's body";
  EXPECT_EQ(Count(ps[0], kCustomerTitle), 1);
  EXPECT_EQ(Count(ps[1], kSuccess), 1);
  EXPECT_EQ(Records(term.path("app/LASTTKT.DB")), 1);
  EXPECT_EQ(out.find(kPan), std::string::npos);
  KeepPrintouts(term.path("printer"), "LegacyReceiptFlow");
}

}  // namespace
