// The bill payment of a terminal with a PIN pad, in process: the provisioned
// card of pad mode 1 (refused whole when absent or malformed, before any
// exchange), the configured question, the amount's confirmation after an
// answered inquiry (a stand-in for its exchange), and the pad's busy window and
// failures, with a test pad on a pseudo-terminal bound to port 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Connection.h"
#include "DebugLog.h"
#include "ExternalPinpad.h"
#include "FuelFlows.h"
#include "MasterKeys.h"
#include "MessageScreens.h"
#include "PacketExchange.h"
#include "PinBlock.h"
#include "PinpadIdle.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"
#include "hostsim_process.h"
#include "mag.h"
#include "pc_internal.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const char kPan[] = "6037991234567890";

int g_calls = 0;
TranObj g_seen;
bool g_approve = false;

int StandIn() {
  ++g_calls;
  g_seen = g_TranObj;
  if (!g_approve) return COMM_NOT_BUILT;
  std::memcpy(g_TranObj.szResultCode, "00", 2);
  std::strcpy(g_TranObj.IsoFields.szMsgCode, "0210");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000001250000");
  std::strcpy(g_TranObj.szBillId, "1234567890125");
  std::strcpy(g_TranObj.szPaymentId, "1250001236");
  return COMM_DONE;
}

void Put(const char* key, const std::string& v) { ASSERT_EQ(PutCfgData(key, v.data(), int(v.size())), 0); }

bool Shows(const std::string& logical, int ms = 3000) { return WaitFrameText(Visual(logical), ms); }

class BillPinpad : public ::testing::Test {
 protected:
  void SetUp() override {
    LogInit("QELPOS", -1);  // the debug log would share port 0 with the pad
    g_calls = 0;
    g_approve = false;
    g_FlowInquiry = StandIn;
    Put("TERMINAL.FIRSTPRINT", "0");
    Put("TERMINAL.SECONDPRINT", "0");
    Put("TRANSACTION.PREDIAL", "N");
    Put("TERMINAL.NEEDTMS", "1");  // terminal management ran: a swipe is taken
    magOpen();
    Put("TRANSACTION.CONFIRMATIONMSG.BILLPAY", "NONE");
  }
  void TearDown() override {
    g_FlowInquiry = FlowInquiry;
    TimeoutClear(&m_timeoutPinpad);
  }
  // DoBillPaymentPinpad, the test card swiped first unless card is false.
  int Run(const std::function<void()>& user, bool card = true) {
    ClearTranObjects();
    int result = -100;
    ScreenThread t([&] { result = DoBillPaymentPinpad(); });
    t.WaitShown(card ? 5000 : 300);  // a refused card ends the flow before it draws
    if (card) {
      // The wait forgets a card swiped before it began.
      EXPECT_TRUE(WaitFrameText(MsgPicture(MSG_SWIPE_CARD)));
      pc::control_dispatch(std::string("swipe ") + kPan + "=29121010000000000");
    }
    user();
    t.Join();
    return result;
  }
  ReceiptHome home_{10};
};

TEST_F(BillPinpad, mode_1_starts_from_the_provisioned_card_or_ends_before_any_exchange) {
  Put("TRANSACTION.PINPAD", "1");
  struct Case {
    const char* pan;  // nullptr: as provisioned
    const char* track2;
    bool used;
  } cases[] = {
      {nullptr, nullptr, true},
      {"", "", false},
      {"6037997700001234", "", false},
      {"603799770000", "603799770000=2912", false},             // 12 digits
      {"6037997700001234", "6037997700009999=2912101", false},  // another card's track
      {"60379977000012x4", "60379977000012x4=2912", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan ? c.pan : "provisioned");
    if (c.pan) {
      Put(PINPAD_CARD_PAN_KEY, c.pan);
      Put(PINPAD_CARD_TRACK2_KEY, c.track2);
    }
    int before = g_calls;
    EXPECT_EQ(Run([] {}, false), 22);
    EXPECT_EQ(g_calls, before + (c.used ? 1 : 0));
    if (c.used) {
      EXPECT_STREQ(g_seen.IsoFields.szPan, "6037997700001234");
      EXPECT_STREQ(g_seen.IsoFields.szTrack2, "6037997700001234=2912101");
      EXPECT_EQ(g_seen.nCardRead, -1) << "the pad reads the customer's card";
    }
  }
}

TEST_F(BillPinpad, the_configured_question_and_the_amount_must_be_answered_yes) {
  // Mode 0: the card is swiped on the terminal.
  struct Case {
    const char* question;
    const char* key;  // at the question; nullptr: none asked
    bool inquiry;
  } cases[] = {
      {"none", nullptr, true},
      {"قبض پرداخت شود؟", "esc", false},
      {"قبض پرداخت شود؟", "enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    Put("TRANSACTION.CONFIRMATIONMSG.BILLPAY", c.question);
    int before = g_calls;
    bool asked = false;
    int r = Run([&] {
      asked = Shows(c.question, c.key ? 3000 : 300);
      if (c.key) PressKey(c.key);
    });
    EXPECT_EQ(r, 22);
    EXPECT_EQ(asked, c.key != nullptr);
    EXPECT_EQ(g_calls, before + (c.inquiry ? 1 : 0));
  }

  // An answered inquiry: the bill's amount, a "no" ends the flow.
  Put("TRANSACTION.CONFIRMATIONMSG.BILLPAY", "NONE");
  g_approve = true;
  bool amount = false;
  EXPECT_EQ(Run([&] {
              amount = Shows("مبلغ 1,250,000 ریال") && Shows("مبلغ قبض", 100);
              PressKey("esc");
            }),
            22);
  EXPECT_TRUE(amount);
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "-1");
  EXPECT_FALSE(WaitFrameText("GetPin_", 300));
}

// The payment after the PIN, against the host simulator on loopback: a bill
// request, journalled and advised once, and its receipt.
TEST_F(BillPinpad, the_payment_after_the_pin_is_a_bill_request_journalled_and_advised_once) {
  std::string script = home_.home().path("script.txt");
  std::ofstream(script) << "# approve\n";
  HostSim host(home_.home().root(), {"--tls", "--script", script});
  ASSERT_FALSE(host.port().empty());
  for (const char* key : {"ACQS._1.HOST.ETH._1.PORT", "TMS_ZORVA.HOST.TCP.PORT"})
    PutCfgData(key, host.port().c_str(), static_cast<int>(host.port().size()));
  ASSERT_EQ(LoadMasterKeys(), 0);
  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  CloseConnection(1);
  ASSERT_EQ(IsPinKeyPresent(), 1);
  size_t logged = host.Requests().size();
  size_t printed = home_.Printouts().size();

  g_approve = true;
  EXPECT_EQ(Run([] {
              ASSERT_TRUE(Shows("مبلغ 1,250,000 ریال"));
              PressKey("enter");
              ASSERT_TRUE(WaitFrameText("GetPin_"));
              TypeKeys("1234");
              PressKey("enter");
            }),
            22);
  WaitPendingTransThread();
  CloseConnection(1);
  EXPECT_EQ(m_ucRetComm, COMM_DONE);
  std::vector<std::string> log = host.Requests();
  ASSERT_EQ(log.size(), logged + 2) << "the payment and its advice\n" << log.back();
  EXPECT_EQ(JsonField(log[logged], "mti"), "0200");
  EXPECT_EQ(JsonField(log[logged], "req"), "280");
  EXPECT_EQ(JsonField(log[logged], "tid"), "12345678") << "the request's common fields are built";
  EXPECT_EQ(JsonField(log[logged + 1], "mti"), "0220");
  std::string journal = ReadFileBytes("TRANSACTION.DB");
  ASSERT_EQ(journal.size(), sizeof(TranObj)) << "journalled once";
  TranObj kept;
  std::memcpy(&kept, journal.data(), sizeof kept);
  EXPECT_EQ(kept.TransType, 13);
  EXPECT_STREQ(kept.szBillId, "1234567890125");
  EXPECT_EQ(ReadFileBytes("CONF_ADVICE.DB").size(), 0u);
  EXPECT_EQ(home_.Printouts().size(), printed + 1) << "the customer's receipt";
}

// The pad's side of port 0: answers the first command with reply.
class TestPad {
 public:
  TestPad() { fd_ = open(pc::control_dispatch("serial 0 pty").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }
  ~TestPad() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    pc::control_dispatch("serial 0 file");
  }
  bool ok() const { return fd_ >= 0; }
  void Answer(const std::string& reply) {
    thread_ = std::thread([this, reply] {
      auto t0 = std::chrono::steady_clock::now();
      size_t got = 0;
      while (got < 300 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[512];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
          command_.append(buf, size_t(n));
          got += size_t(n);
        }
      }
      EXPECT_EQ(write(fd_, reply.data(), reply.size()), ssize_t(reply.size()));
    });
  }
  std::string Command() {
    if (thread_.joinable()) thread_.join();
    return command_.substr(0, command_.find('\0'));
  }

 private:
  int fd_ = -1;
  std::thread thread_;
  std::string command_;
};

TEST_F(BillPinpad, a_busy_or_failing_pad_ends_the_payment_and_counts_as_idle_after_a_failure) {
  Put("TRANSACTION.PINPAD", "2");
  g_approve = true;

  // Busy: a command armed the window moments ago.
  InitPinpadTimeout();
  EXPECT_EQ(IsPinpadIdle(), 0);
  bool busy = false;
  EXPECT_EQ(Run([&] {
              ASSERT_TRUE(Shows("مبلغ 1,250,000 ریال"));
              PressKey("enter");
              busy = Shows("صفحه کلید خارجی مشغول است") && Shows("پیغام سیستم", 100);
            }),
            22);
  EXPECT_TRUE(busy);

  // Idle, the card read on the terminal: the pad is asked for the PIN only and
  // answers nothing usable.
  TimeoutClear(&m_timeoutPinpad);
  EXPECT_EQ(IsPinpadIdle(), 1);
  TestPad pad;
  ASSERT_TRUE(pad.ok());
  pad.Answer("not a reply");
  EXPECT_EQ(Run([&] {
              ASSERT_TRUE(Shows("مبلغ 1,250,000 ریال"));
              PressKey("enter");
            }),
            22);
  EXPECT_EQ(pad.Command().rfind("PINPAD*3*2*000001250000*", 0), 0u) << pad.Command();
  EXPECT_EQ(IsPinpadIdle(), 1) << "a failed pad command does not leave the pad busy";
  EXPECT_NE(std::string(g_TranObj.szResultCode, 2), "01") << "no payment sent";
}

}  // namespace
