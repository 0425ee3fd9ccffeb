// The fuel sale and the request to a chosen acquirer end to end: the kit
// driver runs each in a fresh terminal home against the host simulator on
// loopback, the test answers the screens as a customer would and, in pad mode
// 2, plays the external PIN pad on the pseudo-terminal of port 0. Read back:
// the host's log, the printouts, the record files; and no card number, track 2,
// PIN block or pad card in the output, the host's log, the store, its backup or
// the record files (the queues keep the card number: they send it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hostsim_process.h"
#include "openssl_des.h"
#include "print_record.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2Tail[] = "=2712101";
const char kPadCard[] = "6037997700001234";
// Working keys the host issues (MAC, PIN, data), so the test pad can form a PIN block.
const char kMacKey[] = "3B7A19C4E5D20F86A1C3E7590B2D4F68";
const char kPinKey[] = "C4D5E6F708192A3B4C5D6E7F80912A3B";
const char kDataKey[] = "5E0C8A2F6B4D1E3A7C9B0D2F4E6A8C1B";

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}
std::string ToHex(const std::string& bytes) {
  static const char d[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// The format-0 block of PIN 1234 for the test card, under the PIN key.
std::string PadPinBlock() {
  std::string pin = FromHex("041234FFFFFFFFFF");
  std::string pan = FromHex("0000" + std::string(kPan).substr(3, 12));
  for (size_t i = 0; i < 8; ++i) pin[i] = static_cast<char>(pin[i] ^ pan[i]);
  return ToHex(OpenSslTripleDes(FromHex(kPinKey), pin, true));
}

struct Step {
  std::string screen;  // frame text (visual order) or picture to wait for
  std::string digits;
  std::string key;
  std::string shot = "";  // a screenshot of the screen, by this name
};

// Visual text of a Farsi screen text.
Step Farsi(const std::string& logical, const std::string& digits, const std::string& key,
           const std::string& shot = "") {
  return {Visual(logical), digits, key, shot};
}

int Records(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int>(size / 9304);
}

std::string ResultLine(const std::string& output) {
  size_t at = output.rfind("RESULT ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// The pad's side of port 0: waits for a command beginning with `name` in what
// the port sends (the debug log shares the port) and answers it.
class TestPad {
 public:
  explicit TestPad(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~TestPad() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void Answer(const std::string& name, const std::string& reply) {
    thread_ = std::thread([this, name, reply] {
      auto t0 = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60)) {
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[512];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) seen_.append(buf, static_cast<size_t>(n));
        size_t at = seen_.find(name);
        if (at != std::string::npos && seen_.size() >= at + 300) {
          command_ = seen_.substr(at, 300);
          command_ = command_.substr(0, command_.find('\0'));
          EXPECT_EQ(write(fd_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
          return;
        }
      }
    });
  }
  std::string Command() {
    if (thread_.joinable()) thread_.join();
    return command_;
  }

 private:
  int fd_;
  std::thread thread_;
  std::string seen_, command_;
};

struct DriveRun {
  std::string result, output;
  std::vector<Printout> printouts;
  std::vector<std::string> requests;
};

struct FuelHome {
  TerminalProcess term;
  HostSim* host = nullptr;
  size_t printed = 0, logged = 0;
  std::vector<std::string> outputs;

  FuelHome(const std::string& rules, const std::vector<std::string>& settings) {
    std::string script = term.path("rules.txt");
    std::ofstream(script) << "keys " << kMacKey << " " << kPinKey << " " << kDataKey << "\n" << rules << "\n";
    host = new HostSim(term.home(), {"--script", script});
    EXPECT_FALSE(host->port().empty()) << ReadFileBytes(term.path("hostsim.out"));
    PointTerminalAt(term.path("appcfg/QELPOS.txt"), host->port());
    std::ofstream out(term.path("appcfg/QELPOS.txt"), std::ios::app);
    out << "TRANSACTION.PREDIAL=Y\nTRANSACTION.TIMEOUT.RECEIVE.ETH=2\nTERMINAL.NEEDTMS=1\n";
    for (const std::string& line : settings) out << line << "\n";
  }
  ~FuelHome() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static int homes = 0;
    std::string name = std::string(info->name()) + "." + std::to_string(++homes);
    KeepPrintouts(term.path("printer"), name);
    KeepPrintouts(term.path("screens"), name + "/screens");
    delete host;
  }

  // Runs kit_driver with args, answering the screens in turn; pad, when given,
  // is bound to port 0 first and answers the named command.
  DriveRun Drive(const std::vector<std::string>& args, const std::vector<Step>& steps,
                 const std::string& padCommand = "", const std::string& padReply = "", std::string* padSaw = nullptr) {
    term.SetExecutable("Tests/driver/kit_driver", args);
    term.Start();
    EXPECT_TRUE(term.WaitReady()) << term.Output();
    TestPad* pad = nullptr;
    if (!padCommand.empty()) {
      pad = new TestPad(term.Command("serial 0 pty"));
      EXPECT_TRUE(pad->ok());
      pad->Answer(padCommand, padReply);
    }
    for (const Step& s : steps) {
      bool shown = WaitFrameTextOn(term, s.screen, 30000);
      EXPECT_TRUE(shown) << "waiting for " << s.screen << "\n" << term.Command("frame") << "\n" << term.Output();
      if (!shown) break;
      if (!s.shot.empty()) {
        EXPECT_EQ(term.Command("screenshot " + s.shot + ".png").rfind("OK", 0), 0u) << s.shot;
      }
      TypeKeysOn(term, s.digits);
      if (!s.key.empty()) PressKeyOn(term, s.key);
    }
    EXPECT_EQ(term.WaitExit(90000), 0) << term.Output();
    if (pad) {
      if (padSaw) *padSaw = pad->Command();
      delete pad;
    }
    DriveRun run;
    run.output = term.Output();
    outputs.push_back(run.output);
    run.result = ResultLine(run.output);
    std::vector<Printout> all = ReadPrintouts(term.path("printer"));
    run.printouts.assign(all.begin() + static_cast<long>(std::min(printed, all.size())), all.end());
    printed = all.size();
    std::vector<std::string> log = host->Requests();
    run.requests.assign(log.begin() + static_cast<long>(std::min(logged, log.size())), log.end());
    logged = log.size();
    return run;
  }

  // No card data in the outputs, the host's log, the store and its backup, or
  // the record files (the card number may stay in the queues).
  void ExpectNoSecrets(const std::vector<std::string>& extra) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& o : outputs) texts.push_back({"stdout", o});
    texts.push_back({"hostsim log", ReadFileBytes(term.path("hostsim.log.jsonl"))});
    for (const char* f : {"app/INTERNALCFG.XML", "app/INTERNALCFG_B.XML"})
      texts.push_back({f, ReadFileBytes(term.path(f))});
    for (const auto& e : std::filesystem::directory_iterator(term.path("app")))
      if (e.path().extension() == ".DB") texts.push_back({e.path().filename().string(), ReadFileBytes(e.path())});
    std::vector<std::string> secrets = {kTrack2Tail, kPadCard};
    secrets.insert(secrets.end(), extra.begin(), extra.end());
    for (const auto& [where, text] : texts) {
      for (const std::string& s : secrets) EXPECT_EQ(text.find(s), std::string::npos) << s << " in " << where;
      bool queue = where == "REVERSAL.DB" || where == "CONF_ADVICE.DB";
      if (!queue) {
        EXPECT_EQ(text.find(kPan), std::string::npos) << "card number in " << where;
      }
    }
  }
};

std::vector<std::string> RequestsOf(const DriveRun& run, const std::string& mti) {
  std::vector<std::string> out;
  for (const std::string& r : run.requests)
    if (JsonField(r, "mti") == mti) out.push_back(r);
  return out;
}

const std::vector<std::string> kReceiptAtOnce = {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=0"};

// A purchase the host does not answer: its reversal stays queued.
void QueueReversal(FuelHome& home) {
  DriveRun lost = home.Drive({"flow", "1"}, {{"GetAmount.png", "50000", "enter"}, {"GetPin_", "1234", "enter"}});
  EXPECT_EQ(lost.result, "RESULT 22 ") << lost.output;
  EXPECT_EQ(Records(home.term.path("app/REVERSAL.DB")), 1);
}

TEST(FuelFlows, fuel_balance_in_litres_after_the_queued_reversal_with_and_without_the_pad) {
  struct Case {
    const char* name;
    const char* mode;
  } cases[] = {{"terminal PIN", "0"}, {"pad PIN", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FuelHome home("on mti=0200 n=1 noreply\non mti=0100 field 4 000000000450",
                  {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=0", std::string("TRANSACTION.PINPAD=") + c.mode});
    // The pad is not asked for the lost purchase's PIN: that flow takes it on the terminal.
    QueueReversal(home);

    std::string shot = std::string("fuel_balance_mode") + c.mode;
    std::vector<Step> steps = {Farsi("نفت سفید خانوار", "", "enter", std::string("fuel_list_mode") + c.mode),
                               Farsi("استعلام", "", "2")};
    bool pad = std::string(c.mode) == "2";
    if (!pad) steps.push_back({"GetPin_", "1234", "enter"});
    steps.push_back(Farsi(" 450 لیتر", "", "enter", shot));
    std::string padSaw;
    DriveRun run =
        home.Drive({"fuel-purchase", "card"}, steps, pad ? "PINPAD*" : "", "-*" + PadPinBlock() + "*0", &padSaw);
    EXPECT_EQ(run.result, "RESULT 22 type=1 op=2 litres=0 comm=0 f4=000000000450 fuel=1 lpg=0") << run.output;
    if (pad) {
      EXPECT_EQ(padSaw.rfind("PINPAD*3*2*", 0), 0u) << padSaw;
    }

    // The queued reversal first, then the balance request.
    ASSERT_EQ(run.requests.size(), 2u) << run.output;
    EXPECT_EQ(JsonField(run.requests[0], "req"), "400") << run.requests[0];
    EXPECT_EQ(JsonField(run.requests[1], "mti"), "0100");
    EXPECT_EQ(JsonField(run.requests[1], "req"), "108");
    EXPECT_NE(run.requests[1].find("\"pin_ok\":true"), std::string::npos) << run.requests[1];
    EXPECT_EQ(Records(home.term.path("app/REVERSAL.DB")), 0);
    EXPECT_EQ(Records(home.term.path("app/TRANSACTION.DB")), 0) << "a balance is not journalled";

    ASSERT_EQ(run.printouts.size(), 1u) << run.output;
    EXPECT_TRUE(DrewFarsi(run.printouts[0], "--------***تراکنش موفق***--------"));
    EXPECT_FALSE(DrewFarsi(run.printouts[0], "کارمزد مانده موجودی 1,206 ریال")) << "no fee on a fuel balance";
    home.ExpectNoSecrets({PadPinBlock(), FromHex(PadPinBlock())});
  }
}

TEST(FuelFlows, a_balance_goes_out_under_the_active_merchant_and_a_no_prints_nothing) {
  FuelHome home(
      "on mti=0100 field 4 000000001200",
      {"TERMINAL.FIRSTPRINT=1", "TERMINAL.SECONDPRINT=0", "MUlTIMERCHANT.STATUS=1", "MUlTIMERCHANT.ENABLE_INDEX=2",
       "MUlTIMERCHANT._2.TID=87654321", "MUlTIMERCHANT._2.MID=000000000054321", "MUlTIMERCHANT._2.NAME=جایگاه دوم"});
  DriveRun run = home.Drive({"fuel-purchase", "card"}, {Farsi("نفت سفید خانوار", "", "enter"),
                                                        Farsi("استعلام", "", "2"),
                                                        {"GetPin_", "1234", "enter"},
                                                        Farsi(" 1,200 لیتر", "", "esc")});
  EXPECT_EQ(run.result, "RESULT 22 type=1 op=2 litres=0 comm=0 f4=000000001200 fuel=1 lpg=0") << run.output;
  std::vector<std::string> balances = RequestsOf(run, "0100");
  ASSERT_EQ(balances.size(), 1u) << run.output;
  EXPECT_EQ(JsonField(balances[0], "tid"), "87654321") << "the request builder's acquirer 1 is not what goes out";
  EXPECT_TRUE(run.printouts.empty()) << "no receipt without a yes";
}

TEST(FuelFlows, inquiries_have_no_request_of_their_own_and_print_their_failure) {
  FuelHome home("# approve", kReceiptAtOnce);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string result;
  } cases[] = {
      {"by reference",
       {Farsi("نفت سفید خانوار", "", "down"), Farsi("نفت سفید خانوار", "", "enter"), Farsi("استعلام", "", "3"),
        Farsi("لطفا شماره مرجع را وارد کنید", "123456", "enter", "fuel_reference")},
       "RESULT 22 type=6 op=3 litres=0 comm=4 f4= fuel=1 lpg=0"},
      {"before a purchase",
       {Farsi("نفت سفید خانوار", "", "enter"), Farsi("استعلام", "", "1"),
        Farsi("حجم سوخت را وارد کنید", "20", "enter", "fuel_litres")},
       "RESULT 22 type=1 op=1 litres=20 comm=4 f4= fuel=0 lpg=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveRun run = home.Drive({"fuel-purchase", "card"}, c.steps);
    EXPECT_EQ(run.result, c.result) << run.output;
    for (const std::string& r : run.requests) EXPECT_EQ(JsonField(r, "mti"), "0800") << "only the working keys: " << r;
    ASSERT_EQ(run.printouts.size(), 1u) << run.output;
    EXPECT_TRUE(DrewFarsi(run.printouts[0], "----------تراکنش ناموفق!----------"));
  }
  home.ExpectNoSecrets({});
}

TEST(FuelFlows, a_request_to_a_chosen_acquirer_after_an_approved_purchase_sends_nothing) {
  FuelHome home("# approve", kReceiptAtOnce);
  DriveRun sale = home.Drive({"flow", "1"}, {{"GetAmount.png", "50000", "enter"}, {"GetPin_", "1234", "enter"}});
  EXPECT_EQ(sale.result, "RESULT 22 ") << sale.output;
  EXPECT_EQ(RequestsOf(sale, "0200").size(), 1u);
  EXPECT_EQ(Records(home.term.path("app/TRANSACTION.DB")), 1);

  DriveRun online = home.Drive({"acquirer-online"}, {});
  EXPECT_EQ(online.result, "RESULT 0 acq=1 comm=4") << online.output;
  EXPECT_TRUE(online.requests.empty()) << online.requests.front();
  EXPECT_EQ(Records(home.term.path("app/TRANSACTION.DB")), 1);
  home.ExpectNoSecrets({});
}

}  // namespace
