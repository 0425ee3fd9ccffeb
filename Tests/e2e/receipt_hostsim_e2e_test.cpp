// Receipts end to end: the kit driver's sale entry runs the real online
// procedure against the host simulator on loopback over TLS and prints every
// copy; the printouts, the record files and the host's log are read back. An
// approval with the header pre-printed and a merchant copy, a decline, a code
// 91 and a lost reply with their reversal queued (refund notice), a bill
// without reply (footers, no notice), a balance, a voucher and a top-up; then
// the reprints of the journal. No run leaves a card number, track 2 or charge
// PIN in its output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostsim_process.h"
#include "print_record.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

// The receipts print this number masked as 603799******7890, so a search for all sixteen digits
// finds only a leak and not the masked form.
const char kPan[] = "6037991234567890";
// Starts at the separator after the card number, so track 2 is still found in a text where the
// number before it was masked.
const char kTrack2Tail[] = "=2712101";

// Sell fills this once the driver has exited, so a test can run further driver entries in the same
// home and still compare with the state the sale left.
struct SaleRun {
  std::string result;  // "RESULT <online result> <code>"
  std::vector<Printout> printouts;
  std::vector<std::string> requests;
  std::string output;
  // Counted in records, not sales: an approved purchase, voucher or top-up leaves 2, a decline or
  // a balance 0.
  int lastTickets = 0;
  int reversals = 0;
};

// Counts by file size alone: 18608 bytes are 2 records, and a partial record at the end is dropped
// by the division. A missing file counts as 0, the same as an empty queue.
int Records(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

// Appends, so the host's port already written by PointTerminalAt stays. The stream closes on
// return, which puts the lines on disk before Sell starts the driver.
void AppendImport(TerminalProcess& term, const std::vector<std::string>& lines) {
  std::ofstream out(term.path("appcfg/QELPOS.txt"), std::ios::app);
  for (const std::string& line : lines) out << line << "\n";
}

// Takes the last RESULT line without its newline. With no such line the result is empty, and the
// caller's comparison fails with the output shown.
std::string ResultLine(const std::string& output) {
  size_t at = output.rfind("RESULT ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// Runs the sale entry of kind in term's home (already pointed at host).
SaleRun Sell(TerminalProcess& term, HostSim& host, const std::string& kind) {
  term.SetExecutable("Tests/driver/kit_driver", {"sale", kind});
  term.Start();
  SaleRun run;
  // The files below are read only after the driver has ended, when it writes no more. EXPECT
  // rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(term.WaitExit(90000), 0) << term.Output();
  run.output = term.Output();
  run.result = ResultLine(run.output);
  run.printouts = ReadPrintouts(term.path("printer"));
  run.requests = host.Requests();
  run.lastTickets = Records(term.path("app/LASTTKT.DB"));
  run.reversals = Records(term.path("app/REVERSAL.DB"));
  return run;
}

// A fresh home and host with the rule and the extra settings, and one sale.
struct Sale {
  // Declared first because the script and the host live in its home. Members are destroyed after
  // the destructor's body, so the home outlives the host deleted there.
  TerminalProcess term;
  std::string script;
  HostSim* host = nullptr;
  SaleRun run;
  Sale(const std::string& kind, const std::string& rule, const std::vector<std::string>& settings = {}) {
    script = term.path("rules.txt");
    // The temporary stream closes at the end of this statement, so the rule is on disk when the
    // simulator is started with it.
    std::ofstream(script) << rule << "\n";
    host = new HostSim(term.home(), {"--script", script});
    EXPECT_FALSE(host->port().empty()) << ReadFileBytes(term.path("hostsim.out"));
    // The port is known only once the simulator runs, so the order is host, import file, extra
    // settings, then the sale.
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), host->port());
    AppendImport(term, settings);
    run = Sell(term, *host, kind);
  }
  ~Sale() {
    // QEL_KEEP_PRINTOUTS keeps them for a look.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The counter runs over all sales of the process, so a test that makes several, such as the
    // one for code 91 and the lost reply, keeps each under its own name.
    KeepPrintouts(term.path("printer"), std::string(info->name()) + "." + std::to_string(++count_));
    delete host;
  }
  static int count_;
};

int Sale::count_ = 0;

bool AnyDrew(const std::vector<Printout>& ps, const std::string& logical) {
  for (const Printout& p : ps)
    if (DrewFarsi(p, logical)) return true;
  return false;
}

// No secret in the run's output, serial ports or printouts but the one PIN
// line of the customer copy.
void ExpectNoSecrets(TerminalProcess& term, const SaleRun& run, const std::string& pin = "") {
  std::vector<std::string> texts = {run.output};
  for (const auto& e : std::filesystem::directory_iterator(term.path("serial")))
    texts.push_back(ReadFileBytes(e.path()));
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find(kPan), std::string::npos);
    EXPECT_EQ(text.find(kTrack2Tail), std::string::npos);
    // An empty text is found at position 0 of every string, so without a PIN this check would fail
    // on each text.
    if (pin.empty()) continue;
    EXPECT_EQ(text.find(pin), std::string::npos) << "the charge PIN";
  }
  // Only the card number is searched for here, since the customer copy rightly shows the PIN; the
  // voucher test checks the merchant copy itself.
  for (const Printout& p : run.printouts) EXPECT_EQ(ReadFileBytes(p.txt_path).find(kPan), std::string::npos);
}

TEST(ReceiptHostsim, approval_pre_prints_the_header_and_adds_a_whole_merchant_copy) {
  Sale sale("purchase", "# approve");
  const SaleRun& run = sale.run;
  EXPECT_EQ(run.result, "RESULT 0 00") << run.output;
  // In order: the pre-printed header, the body of the customer copy, and the merchant copy, which
  // carries its own header. The indexes below rely on this count.
  ASSERT_EQ(run.printouts.size(), 3u) << run.output;
  const Printout& header = run.printouts[0];
  EXPECT_TRUE(DrewFarsi(header, "خرید-رسید مشتری"));
  EXPECT_TRUE(Drew(header, "603799******7890"));
  EXPECT_FALSE(AnyDrew({run.printouts[1]}, "شماره پایانه")) << "the body does not repeat the header";
  EXPECT_TRUE(DrewFarsi(run.printouts[1], "--------***تراکنش موفق***--------"));
  EXPECT_TRUE(DrewFarsi(run.printouts[1], "12,000 ریال"));
  EXPECT_TRUE(DrewFarsi(run.printouts[2], "خرید-رسید پذیرنده"));
  EXPECT_TRUE(DrewFarsi(run.printouts[2], "شماره کارت"));
  EXPECT_EQ(run.lastTickets, 2);
  EXPECT_EQ(run.reversals, 0);
  ExpectNoSecrets(sale.term, run);

  // The reprints of the journal: the newest, then by trace number typed in.
  size_t before = run.printouts.size();
  sale.term.SetExecutable("Tests/driver/kit_driver", {"reprint-last"});
  sale.term.Start();
  ASSERT_EQ(sale.term.WaitExit(30000), 0) << sale.term.Output();
  EXPECT_EQ(ResultLine(sale.term.Output()), "RESULT 0 ");
  std::vector<Printout> after = ReadPrintouts(sale.term.path("printer"));
  // The reprint runs in the sale's home, so its printout joins the earlier ones and is the last in
  // the list.
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_TRUE(DrewFarsi(after.back(), "خرید-رسید مجدد"));
  EXPECT_TRUE(DrewFarsi(after.back(), "12,000 ریال"));

  std::string stan;
  for (const std::string& r : run.requests)
    if (JsonField(r, "mti") == "0200") stan = JsonField(r, "stan");
  ASSERT_FALSE(stan.empty());
  sale.term.SetExecutable("Tests/driver/kit_driver", {"reprint-trace"});
  sale.term.Start();
  ASSERT_TRUE(sale.term.WaitReady()) << sale.term.Output();
  ASSERT_TRUE(WaitFrameTextOn(sale.term, "GetTrace.png")) << sale.term.Command("frame");
  // The conversion drops leading zeros: 000123 in the host's log is typed as 123.
  TypeKeysOn(sale.term, std::to_string(std::stoi(stan)));
  PressKeyOn(sale.term, "enter");
  ASSERT_EQ(sale.term.WaitExit(30000), 0) << sale.term.Output();
  EXPECT_EQ(ResultLine(sale.term.Output()), "RESULT 0 ");
  after = ReadPrintouts(sale.term.path("printer"));
  ASSERT_EQ(after.size(), before + 2);
  EXPECT_TRUE(DrewFarsi(after.back(), "خرید-رسید مجدد"));
  EXPECT_EQ(Records(sale.term.path("app/LASTTKT.DB")), 2) << "reprints save no ticket";
}

TEST(ReceiptHostsim, decline_prints_its_reason_on_both_copies_and_saves_no_ticket) {
  Sale sale("purchase", "on mti=0200 decline 51");
  const SaleRun& run = sale.run;
  // The first number stays 0 because the exchange itself succeeded; the host's refusal shows only
  // in the code, 51.
  EXPECT_EQ(run.result, "RESULT 0 51") << run.output;
  ASSERT_EQ(run.printouts.size(), 3u);
  // Starts at 1 because printout 0 is the header; the outcome stands on the two copies.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(DrewFarsi(run.printouts[i], "موجودی کافی نیست 51")) << i;
    EXPECT_TRUE(DrewFarsi(run.printouts[i], "----------تراکنش ناموفق!----------")) << i;
    // A decline is a definite answer, so the refund notice of an unclear outcome must not appear.
    EXPECT_FALSE(DrewFarsi(run.printouts[i], "تراکنش نا معتبر است")) << i;
  }
  EXPECT_EQ(run.lastTickets, 0);
}

TEST(ReceiptHostsim, code_91_and_a_lost_reply_print_the_refund_notice) {
  struct Case {
    const char* rule;
  } cases[] = {{"on mti=0200 91"}, {"on mti=0200 noreply"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // Each rule gets a fresh home, so the queue holds this sale's reversal alone. The receive
    // timeout is set low for the case where no reply comes.
    Sale sale("purchase", c.rule, {"TRANSACTION.TIMEOUT.RECEIVE.ETH=2"});
    const SaleRun& run = sale.run;
    EXPECT_EQ(run.reversals, 1) << "the reversal waits in its queue";
    ASSERT_EQ(run.printouts.size(), 3u) << run.output;
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_TRUE(DrewFarsi(run.printouts[i], "تراکنش نا معتبر است")) << i;
      EXPECT_TRUE(DrewFarsi(run.printouts[i], "000-00000000تماس بگیرید")) << i;
      EXPECT_FALSE(DrewFarsi(run.printouts[i], "--------***تراکنش موفق***--------")) << i;
    }
    EXPECT_EQ(run.lastTickets, 0);
  }
}

TEST(ReceiptHostsim, bill_without_reply_prints_its_footers_and_no_notice) {
  Sale sale("bill", "on req=280 noreply",
            {"TRANSACTION.TIMEOUT.RECEIVE.ETH=2", "RECEIPT.FOOTER.LN1=با تشکر از خرید شما", "TERMINAL.SECONDPRINT=0"});
  const SaleRun& run = sale.run;
  EXPECT_EQ(run.reversals, 1);
  // The number of printouts is left open here; the checks use the last one.
  ASSERT_GE(run.printouts.size(), 1u) << run.output;
  const Printout& copy = run.printouts.back();
  EXPECT_TRUE(DrewFarsi(copy, "با تشکر از خرید شما"));
  // A reversal is queued as for a purchase without reply, yet a bill must not print the notice.
  EXPECT_FALSE(DrewFarsi(copy, "تراکنش نا معتبر است"));
  EXPECT_FALSE(DrewFarsi(copy, "در صورت کسر وجه از حساب"));
}

TEST(ReceiptHostsim, balance_prints_the_balance_and_its_fee) {
  Sale sale("balance", "profile balance 000012345678");
  const SaleRun& run = sale.run;
  EXPECT_EQ(run.result, "RESULT 0 00") << run.output;
  ASSERT_EQ(run.printouts.size(), 3u);
  EXPECT_TRUE(DrewFarsi(run.printouts[0], "موجودی-رسید مشتری"));
  for (size_t i = 1; i < 3; ++i) {
    // The host's 000012345678 loses its leading zeros and is grouped in threes.
    EXPECT_TRUE(DrewFarsi(run.printouts[i], "12,345,678 ریال")) << i;
    EXPECT_TRUE(DrewFarsi(run.printouts[i], "کارمزد مانده موجودی 1,206 ریال")) << i;
  }
  EXPECT_TRUE(DrewFarsi(run.printouts[2], "موجودی-رسید مشتری")) << "balance: the customer title on both copies";
  EXPECT_EQ(run.lastTickets, 0);
}

TEST(ReceiptHostsim, voucher_pin_is_on_the_customer_copy_and_nowhere_else) {
  Sale sale("voucher", "# approve");
  const SaleRun& run = sale.run;
  EXPECT_EQ(run.result, "RESULT 0 00") << run.output;
  ASSERT_EQ(run.printouts.size(), 3u);
  const Printout& customer = run.printouts[1];
  const Printout& merchant = run.printouts[2];
  EXPECT_TRUE(DrewFarsi(merchant, "خرید شارژ-رسید پذیرنده"));
  // The PIN line: value left of "رمز شارژ".
  const PrintItem* label = FindText(customer, Visual("رمز شارژ"));
  // The search below reads the label's height, so a missing label has to stop the test here.
  ASSERT_NE(label, nullptr);
  std::string pin;
  for (const PrintItem& item : customer.items)
    if (item.kind == "text" && item.y == label->y && item.flags == 4) pin = item.text;
  // Also guards the searches below: an empty PIN would be found in every file.
  ASSERT_GE(pin.size(), 8u);
  EXPECT_FALSE(DrewFarsi(merchant, "رمز شارژ"));
  EXPECT_EQ(ReadFileBytes(merchant.txt_path).find(pin), std::string::npos);
  // The dialling line prints the word PIN as it stands, not the digits.
  EXPECT_TRUE(Drew(customer, "*140*#PIN#"));
  EXPECT_EQ(run.lastTickets, 2);
  EXPECT_EQ(ReadFileBytes(sale.term.path("app/LASTTKT.DB")).find(pin), std::string::npos);
  EXPECT_EQ(ReadFileBytes(sale.term.path("app/TRANSACTION.DB")).find(pin), std::string::npos);
  // Passing the PIN extends the search of the output and serial files to it.
  ExpectNoSecrets(sale.term, run, pin);
}

TEST(ReceiptHostsim, topup_prints_the_mobile_number) {
  Sale sale("topup", "# approve");
  const SaleRun& run = sale.run;
  EXPECT_EQ(run.result, "RESULT 0 00") << run.output;
  ASSERT_EQ(run.printouts.size(), 3u);
  // The pre-printed title is shorter than the merchant copy's, which begins with the word for
  // purchase.
  EXPECT_TRUE(DrewFarsi(run.printouts[0], "شارژمستقیم-رسید مشتری")) << "the pre-printed title";
  EXPECT_TRUE(DrewFarsi(run.printouts[2], "خرید شارژمستقیم-رسید پذیرنده"));
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(Drew(run.printouts[i], "09121234567")) << i;
    EXPECT_TRUE(DrewFarsi(run.printouts[i], "شارژِ مستقیم")) << i;
  }
  EXPECT_EQ(run.lastTickets, 2);
}

}  // namespace
