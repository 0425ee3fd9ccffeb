// The card flows end to end: the kit driver's flow entry puts the documented
// test card into the transaction record as the card intake leaves it and runs
// the dispatcher with a transaction type, against the host simulator on
// loopback over TLS. The test answers the screens as a customer would (amount,
// PIN 1234, the questions) and reads back the printouts, the record files and
// the host's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VisualText.h"
#include "hostsim_process.h"
#include "print_record.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2Tail[] = "=2712101";

// One thing the customer does: once the frame shows `screen`, type `digits`
// (may be empty), then press `key` (may be empty).
struct Step {
  std::string screen;
  std::string digits;
  std::string key;
  std::string shows = "";      // also in that frame
  bool skipIfMissing = false;  // a screen of a module not in this build: the run is skipped
};

const Step kAmount50000 = {"GetAmount.png", "50000", "enter"};
const Step kPin = {"GetPin_", "1234", "enter"};

int Records(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

std::string ResultLine(const std::string& output) {
  size_t at = output.rfind("RESULT ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

struct FlowRun {
  std::string result;
  std::vector<Printout> printouts;    // made by this run
  std::vector<std::string> requests;  // logged during this run
  std::string output;
  int journal = 0, lastTickets = 0, reversals = 0;
  bool skipped = false;
};

// A fresh terminal home and host with the script's rules and the settings.
struct FlowHome {
  TerminalProcess term;
  HostSim* host = nullptr;
  size_t printed = 0, logged = 0;

  FlowHome(const std::string& rules, const std::vector<std::string>& settings) {
    std::string script = term.path("rules.txt");
    std::ofstream(script) << rules << "\n";
    host = new HostSim(term.home(), {"--script", script});
    EXPECT_FALSE(host->port().empty()) << ReadFileBytes(term.path("hostsim.out"));
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), host->port());
    std::ofstream out(term.path("appcfg/QELPOS.txt"), std::ios::app);
    // The card intake connects while the customer types when PREDIAL is set.
    out << "TRANSACTION.PREDIAL=Y\n";
    for (const std::string& line : settings) out << line << "\n";
  }
  ~FlowHome() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    KeepPrintouts(term.path("printer"), std::string(info->name()) + "." + std::to_string(++count_));
    delete host;
  }

  // Runs the flow of the transaction type, answering the screens in turn.
  FlowRun Run(int type, const std::vector<Step>& steps) {
    term.SetExecutable("Tests/driver/kit_driver", {"flow", std::to_string(type)});
    term.Start();
    EXPECT_TRUE(term.WaitReady()) << term.Output();
    FlowRun run;
    for (const Step& s : steps) {
      bool shown = WaitFrameTextOn(term, s.screen, s.skipIfMissing ? 5000 : 30000);
      if (!shown && s.skipIfMissing) {
        run.skipped = true;
        break;
      }
      EXPECT_TRUE(shown) << "waiting for " << s.screen << "\n" << term.Command("frame") << "\n" << term.Output();
      if (!shown) break;
      if (!s.shows.empty()) {
        EXPECT_NE(term.Command("frame").find(s.shows), std::string::npos) << s.shows;
      }
      TypeKeysOn(term, s.digits);
      if (!s.key.empty()) PressKeyOn(term, s.key);
    }
    EXPECT_EQ(term.WaitExit(90000), 0) << term.Output();
    run.output = term.Output();
    run.result = ResultLine(run.output);
    std::vector<Printout> all = ReadPrintouts(term.path("printer"));
    run.printouts.assign(all.begin() + static_cast<long>(std::min(printed, all.size())), all.end());
    printed = all.size();
    std::vector<std::string> log = host->Requests();
    run.requests.assign(log.begin() + static_cast<long>(std::min(logged, log.size())), log.end());
    logged = log.size();
    run.journal = Records(term.path("app/TRANSACTION.DB"));
    run.lastTickets = Records(term.path("app/LASTTKT.DB"));
    run.reversals = Records(term.path("app/REVERSAL.DB"));
    return run;
  }
  static int count_;
};

int FlowHome::count_ = 0;

// The requests of the run with this message type (and request code).
std::vector<std::string> RequestsOf(const FlowRun& run, const std::string& mti, const std::string& req = "") {
  std::vector<std::string> out;
  for (const std::string& r : run.requests)
    if (JsonField(r, "mti") == mti && (req.empty() || JsonField(r, "req") == req)) out.push_back(r);
  return out;
}

bool AnyDrew(const std::vector<Printout>& ps, const std::string& logical) {
  for (const Printout& p : ps)
    if (DrewFarsi(p, logical)) return true;
  return false;
}

// No card number or track 2 in the run's output, serial ports or printouts.
void ExpectNoCardData(const FlowHome& home, const FlowRun& run) {
  std::vector<std::string> texts = {run.output};
  for (const auto& e : std::filesystem::directory_iterator(home.term.path("serial")))
    texts.push_back(ReadFileBytes(e.path()));
  for (const Printout& p : run.printouts) texts.push_back(ReadFileBytes(p.txt_path));
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find(kPan), std::string::npos);
    EXPECT_EQ(text.find(kTrack2Tail), std::string::npos);
  }
}

// The mod-11 check digit of utility bills: weights 2 to 7 from the right,
// remainder 0 or 1 gives 0, else 11 - remainder.
char BillCheckDigit(const std::string& digits) {
  int sum = 0, weight = 2;
  for (size_t i = digits.size(); i > 0; --i) {
    sum += (digits[i - 1] - '0') * weight;
    weight = weight == 7 ? 2 : weight + 1;
  }
  int r = sum % 11;
  return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
}

TEST(Flows, approved_purchase_prints_the_copies_its_switches_ask_for) {
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    std::vector<Step> answers;  // after amount and PIN
    size_t printouts;           // pre-printed header, customer copy, merchant copy
    bool customerCopy, merchantCopy;
    bool thenNext = false;  // a second purchase follows
  } cases[] = {
      {"printed at once, second asked: yes",
       {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=1", "TERMINAL.SECONDPRINTFAST=0"},
       {{"yesnoreceipt.png", "", "enter"}},
       3,
       true,
       true,
       true},
      {"printed at once, no second copy", {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=0"}, {}, 2, true, false},
      {"approved screen: yes, second after 3 s",
       {"TERMINAL.FIRSTPRINT=0", "TERMINAL.SECONDPRINT=1", "TERMINAL.SECONDPRINTFAST=1"},
       {{"Display_Ok.png", "", "enter"}},
       2,
       true,
       true},
      {"approved screen: no, second still offered: no",
       {"TERMINAL.FIRSTPRINT=0", "TERMINAL.SECONDPRINT=1", "TERMINAL.SECONDPRINTFAST=0"},
       {{"Display_Ok.png", "", "esc"}, {"yesnoreceipt.png", "", "esc"}},
       0,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowHome home("# approve", c.settings);
    std::vector<Step> steps = {kAmount50000, kPin};
    steps.insert(steps.end(), c.answers.begin(), c.answers.end());
    FlowRun run = home.Run(1, steps);
    EXPECT_EQ(run.result, "RESULT 22 ") << run.output;
    std::vector<std::string> sales = RequestsOf(run, "0200", "200");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(JsonField(sales[0], "amount"), "000000050000");
    EXPECT_EQ(RequestsOf(run, "0220").size(), 1u) << "the approval's advice";
    EXPECT_EQ(run.journal, 1);
    EXPECT_EQ(run.reversals, 0);
    ASSERT_EQ(run.printouts.size(), c.printouts) << run.output;
    EXPECT_EQ(AnyDrew(run.printouts, "خرید-رسید مشتری"), c.customerCopy);
    EXPECT_EQ(AnyDrew(run.printouts, "خرید-رسید پذیرنده"), c.merchantCopy);
    if (c.customerCopy) {
      EXPECT_TRUE(AnyDrew(run.printouts, "50,000 ریال"));
    }
    EXPECT_EQ(run.lastTickets, int(c.customerCopy) + int(c.merchantCopy));
    ExpectNoCardData(home, run);
    if (!c.thenNext) continue;

    // The advice confirms the approval under the approval's trace number and
    // takes none of its own: the next purchase takes the next number.
    std::vector<std::string> advices = RequestsOf(run, "0220");
    ASSERT_EQ(advices.size(), 1u);
    EXPECT_EQ(JsonField(advices[0], "stan"), JsonField(sales[0], "stan"));
    FlowRun next = home.Run(1, steps);
    std::vector<std::string> again = RequestsOf(next, "0200", "200");
    ASSERT_EQ(again.size(), 1u) << next.output;
    EXPECT_EQ(std::stoi(JsonField(again[0], "stan")), std::stoi(JsonField(sales[0], "stan")) + 1);
  }
}

TEST(Flows, declined_or_unanswered_purchase_prints_one_copy_of_its_outcome) {
  struct Case {
    const char* rule;
    const char* text;  // on the copy
    int reversals;
  } cases[] = {
      {"on mti=0200 decline 51", "موجودی کافی نیست 51", 0},
      {"on mti=0200 noreply", "تراکنش نا معتبر است", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    FlowHome home(c.rule, {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=1", "TERMINAL.SECONDPRINTFAST=1",
                           "TRANSACTION.TIMEOUT.RECEIVE.ETH=2"});
    FlowRun run = home.Run(1, {kAmount50000, kPin});
    EXPECT_EQ(run.result, "RESULT 22 ") << run.output;
    ASSERT_EQ(run.printouts.size(), 2u) << "pre-printed header and the customer copy only\n" << run.output;
    EXPECT_TRUE(DrewFarsi(run.printouts[1], c.text));
    EXPECT_FALSE(AnyDrew(run.printouts, "خرید-رسید پذیرنده"));
    EXPECT_FALSE(AnyDrew(run.printouts, "--------***تراکنش موفق***--------"));
    EXPECT_EQ(run.journal, 0);
    EXPECT_EQ(run.lastTickets, 0);
    EXPECT_EQ(run.reversals, c.reversals);
    EXPECT_TRUE(RequestsOf(run, "0220").empty());
    if (c.reversals) continue;

    // Nothing to confirm: the next purchase takes the next trace number.
    FlowRun next = home.Run(1, {kAmount50000, kPin});
    std::vector<std::string> first = RequestsOf(run, "0200", "200"), again = RequestsOf(next, "0200", "200");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(std::stoi(JsonField(again[0], "stan")), std::stoi(JsonField(first[0], "stan")) + 1);
  }
}

TEST(Flows, balance_shows_and_prints_the_balance_and_takes_two_trace_numbers) {
  FlowHome home("profile balance 000012345678\non n=3 req=108 no54", {"TERMINAL.FIRSTPRINT=0"});
  std::vector<Step> steps = {kPin, {"Balance.png", "", "enter"}};
  FlowRun first = home.Run(5, steps);
  EXPECT_EQ(first.result, "RESULT 22 ") << first.output;
  EXPECT_NE(first.output.find("amount:12,345,678"), std::string::npos) << first.output;
  ASSERT_EQ(first.printouts.size(), 1u) << first.output;
  EXPECT_TRUE(DrewFarsi(first.printouts[0], "12,345,678 ریال") || Drew(first.printouts[0], "12,345,678"))
      << ReadFileBytes(first.printouts[0].txt_path);
  ExpectNoCardData(home, first);

  FlowRun second = home.Run(5, steps);
  std::vector<std::string> a = RequestsOf(first, "0100"), b = RequestsOf(second, "0100");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(std::stoi(JsonField(b[0], "stan")), std::stoi(JsonField(a[0], "stan")) + 2);

  // A reply without field 54 is a balance of zero: the error, nothing printed.
  FlowRun none = home.Run(5, {kPin, {"images/Error.png", "", ""}});
  EXPECT_EQ(none.result, "RESULT 0 ") << none.output;
  EXPECT_EQ(RequestsOf(none, "0100").size(), 1u);
  EXPECT_TRUE(none.printouts.empty());
}

TEST(Flows, bill_amount_comes_from_the_payment_id_and_a_pair_without_one_is_refused) {
  const std::string bill = "1234567890125";
  ASSERT_EQ(BillCheckDigit(bill + "1250123"), '6') << "the documented pair checks";
  // Pairs whose check digits hold but which carry no amount: 18 characters,
  // and an amount part of zeros.
  std::string pay18 = "12345678901234567";
  pay18 += BillCheckDigit(bill + pay18);
  std::string payZero = std::string("00000") + BillCheckDigit(bill);
  struct Case {
    std::string payment;
    std::string rule;
    bool sent;
  } cases[] = {
      {"12501236", "# approve", true},
      {"12501236", "on req=280 decline 48", true},
      {pay18, "# approve", false},
      {payZero, "# approve", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payment + " " + c.rule);
    FlowHome home(c.rule, {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINTBILL=0"});
    std::vector<Step> steps = {{"GetBillId.png", bill, "enter"}, {"GetPaymentId.png", c.payment, "enter"}};
    if (c.sent) {
      steps.push_back({"BillAmount.png", "", "enter", "125,000"});
      steps.push_back(kPin);
    } else {
      steps.push_back({"images/Error.png", "", ""});
    }
    FlowRun run = home.Run(7, steps);
    EXPECT_EQ(run.result, "RESULT 22 ") << run.output;
    std::vector<std::string> bills = RequestsOf(run, "0200", "280");
    if (!c.sent) {
      EXPECT_TRUE(bills.empty());
      EXPECT_TRUE(run.printouts.empty());
      continue;
    }
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(JsonField(bills[0], "amount"), "000000125000");
    bool approved = c.rule == "# approve";
    EXPECT_EQ(run.journal, approved ? 1 : 0);
    ASSERT_EQ(run.printouts.size(), 2u) << "pre-printed header and the customer copy\n" << run.output;
    EXPECT_EQ(AnyDrew(run.printouts, "--------***تراکنش موفق***--------"), approved);
    if (approved) {
      EXPECT_TRUE(AnyDrew(run.printouts, "125,000 ریال"));
    }
    ExpectNoCardData(home, run);
  }
}

// A bill paid before is told so.
TEST(Flows, bill_paid_before_shows_its_response) {
  FlowHome home("on req=280 decline 48", {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINTBILL=0"});
  home.Run(7, {{"GetBillId.png", "1234567890125", "enter"},
               {"GetPaymentId.png", "12501236", "enter"},
               {"BillAmount.png", "", "enter"},
               kPin,
               {ToVisualText("قبض پرداخته شده است"), "", ""}});
}

TEST(Flows, direct_top_up_refuses_a_number_not_of_09_and_sends_nothing) {
  FlowHome home("# approve", {});
  FlowRun run = home.Run(
      8, {{"Voucher_Type.png", "", "2"}, {"GetMobile.png", "08123456789", "enter"}, {"images/Error.png", "", ""}});
  EXPECT_EQ(run.result, "RESULT 253 ") << run.output;
  EXPECT_TRUE(RequestsOf(run, "0200").empty());
  EXPECT_TRUE(run.printouts.empty());
}

TEST(Flows, voucher_prints_its_charge_pin_on_the_customer_copy_only) {
  FlowHome home("# approve", {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=1", "TERMINAL.SECONDPRINTFAST=1"});
  FlowRun run = home.Run(
      8,
      {{"Voucher_Type.png", "", "1"}, {"mnu_Operator.png", "", "1", "", true}, {"Amount_Voucher.png", "", "3"}, kPin});
  ASSERT_FALSE(run.skipped) << "the operator menu was not drawn";
  EXPECT_EQ(run.result, "RESULT 22 ") << run.output;
  std::vector<std::string> sales = RequestsOf(run, "0200", "282");
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(JsonField(sales[0], "amount"), "000000050000");
  ASSERT_EQ(run.printouts.size(), 3u) << run.output;
  EXPECT_TRUE(AnyDrew({run.printouts[0], run.printouts[1]}, "رمز شارژ"));
  EXPECT_FALSE(AnyDrew({run.printouts[2]}, "رمز شارژ"));
  EXPECT_TRUE(AnyDrew(run.printouts, "50,000 ریال"));
  ExpectNoCardData(home, run);
}

}  // namespace
