// The fuel sale in process on a terminal home with the receipt fonts: the two
// lists and what their lines set, leaving either list, the litres entry, and
// the steps after the inquiry, reached by standing in for the inquiry's
// exchange (the inquiry has no request of its own; it ends every real run).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Connection.h"
#include "FuelFlows.h"
#include "MasterKeys.h"
#include "PacketExchange.h"
#include "PinBlock.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"
#include "hostsim_process.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2[] = "6037991234567890=2712101";
const unsigned char kPinKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// The stand-in's record of the inquiry it answered, and its answer.
struct Inquiry {
  int calls = 0;
  TranObj seen{};
  std::string tempPan;
  std::function<int()> answer;
};
Inquiry g_inquiry;

int StandIn() {
  ++g_inquiry.calls;
  g_inquiry.seen = g_TranObj;
  g_inquiry.tempPan = m_szTempPan;
  return g_inquiry.answer ? g_inquiry.answer() : COMM_NOT_BUILT;
}

// A usable "00" reply to the inquiry with this amount and field 62.
int ApprovedInquiry() {
  std::memcpy(g_TranObj.szResultCode, "00", 2);
  std::strcpy(g_TranObj.IsoFields.szMsgCode, "0110");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000001250000");
  const char ref[] = "770012345678999";
  g_TranObj.IsoFields.ucField62[0] = 0;
  g_TranObj.IsoFields.ucField62[1] = sizeof ref - 1;
  std::memcpy(g_TranObj.IsoFields.ucField62 + 2, ref, sizeof ref - 1);
  return COMM_DONE;
}

bool Shows(const std::string& logical, int ms = 3000) { return WaitFrameText(Visual(logical), ms); }

class FuelPurchase : public ::testing::Test {
 protected:
  void SetUp() override {
    g_inquiry = Inquiry{};
    g_FlowInquiry = StandIn;
    PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
    PutCfgData("TERMINAL.SECONDPRINT", "0", 1);
    PutCfgData("TERMINAL.SEC_P", kPinKey, 16);
    PutCfgData("MENU.CUSTOMER._2.NAME", "سوخت", (int)std::strlen("سوخت"));
  }
  void TearDown() override { g_FlowInquiry = FlowInquiry; }

  // DoFuelPurchase with the test card read; user answers the screens.
  int Run(const std::function<void()>& user) {
    ClearTranObjects();
    std::strcpy(g_TranObj.IsoFields.szPan, kPan);
    std::strcpy(g_TranObj.IsoFields.szTrack2, kTrack2);
    g_TranObj.nCardRead = 1;
    g_TranObj.AcqNo = 1;
    int result = -100;
    ScreenThread t([&] { result = DoFuelPurchase(); });
    t.WaitShown();
    user();
    t.Join();
    EXPECT_EQ(std::string(m_szTempPan, sizeof m_szTempPan), std::string(sizeof m_szTempPan, '\0'))
        << "the card copy is wiped on the way out";
    EXPECT_EQ(std::string(m_szTempTrack2, sizeof m_szTempTrack2), std::string(sizeof m_szTempTrack2, '\0'));
    return result;
  }
  // The fuel list's line (the list opens at line 1), then the operation.
  static void Choose(int line, const std::string& operation) {
    ASSERT_TRUE(Shows("بنزین")) << FrameJson();
    for (int i = 1; i < line; ++i) PressKey("down");
    PressKey("enter");
    ASSERT_TRUE(Shows("استعلام")) << FrameJson();
    PressKey(operation);
  }
  ReceiptHome home_{10};
};

TEST_F(FuelPurchase, fuel_names_and_the_codes_the_list_lines_set) {
  const char* names[] = {"", "بنزین",    "نفت سفید خانوار", "نفت گاز",  "نفت کوره",
                         "", "نفت سفید", "گاز مایع خانوار", "گاز مایع", ""};
  for (int code = 0; code <= 9; ++code) EXPECT_STREQ(GetFuelTypeName(code), names[code]) << code;
  EXPECT_STREQ(GetFuelTypeName(-1), "");

  // Each line's inquiry by reference number: the stand-in sees the fuel and its kind.
  const int codes[] = {1, 6, 2, 4, 3, 8, 7};
  for (int line = 1; line <= 7; ++line) {
    SCOPED_TRACE(line);
    int before = g_inquiry.calls;
    int r = Run([&] {
      Choose(line, "3");
      ASSERT_TRUE(Shows("لطفا شماره مرجع را وارد کنید"));
      TypeKeys("123456789012");
      PressKey("enter");
    });
    EXPECT_EQ(r, 22);
    ASSERT_EQ(g_inquiry.calls, before + 1);
    const TranObj& s = g_inquiry.seen;
    EXPECT_EQ(s.nFuelType, codes[line - 1]);
    EXPECT_EQ(s.nFuelOp, 3);
    EXPECT_EQ(s.TransType, 31);
    EXPECT_STREQ(s.szFuelRefNo, "123456789012");
    bool lpg = codes[line - 1] == 7 || codes[line - 1] == 8;
    EXPECT_EQ(s.bLpgSale, lpg ? 1 : 0);
    EXPECT_EQ(s.bFuelSale, lpg ? 0 : 1);
    EXPECT_EQ(g_inquiry.tempPan, kPan) << "the card is copied for the club flows while the sale runs";
  }
  EXPECT_EQ(home_.Printouts().size(), 7u) << "each failed inquiry prints its receipt";
}

TEST_F(FuelPurchase, leaving_a_list_ends_the_sale_and_the_fuel_list_opens_at_the_last_choice) {
  EXPECT_EQ(Run([] {
              ASSERT_TRUE(Shows("بنزین"));
              PressKey("esc");
            }),
            22);
  EXPECT_EQ(Run([] { Choose(3, "esc"); }), 22);
  EXPECT_EQ(g_TranObj.nFuelOp, 0) << "the operation is not taken from an earlier sale";
  EXPECT_EQ(g_inquiry.calls, 0) << "nothing exchanged";

  // The fuel list opens at line 3 now; once an operation is chosen, at line 1.
  for (int expected : {2, 1}) {
    Run([] {
      ASSERT_TRUE(Shows("بنزین"));
      PressKey("enter");
      ASSERT_TRUE(Shows("استعلام"));
      PressKey("3");
      ASSERT_TRUE(Shows("لطفا شماره مرجع را وارد کنید"));
      PressKey("esc");
    });
    EXPECT_EQ(g_TranObj.nFuelType, expected);
  }
  EXPECT_EQ(g_inquiry.calls, 0);
}

TEST_F(FuelPurchase, litres_beyond_the_word_or_with_a_leading_zero_are_a_wrong_entry) {
  struct Case {
    const char* litres;
    bool accepted;
  } cases[] = {
      {"1500", true},        {"999999999", true},
      {"1000000000", false}, {"999999999999999999", false},  // 18 digits: no wrap into a small count
      {"0450", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.litres);
    int before = g_inquiry.calls;
    bool message = false;
    int r = Run([&] {
      Choose(1, "1");
      ASSERT_TRUE(Shows("حجم سوخت را وارد کنید"));
      TypeKeys(c.litres);
      PressKey("enter");
      if (!c.accepted) message = Shows("مبلغ ورودی اشتباه است");
    });
    EXPECT_EQ(r, 22);
    EXPECT_EQ(message, !c.accepted);
    EXPECT_EQ(g_inquiry.calls, before + (c.accepted ? 1 : 0));
    if (c.accepted) {
      EXPECT_EQ(g_inquiry.seen.nFuelLitres, std::stoll(c.litres));
      EXPECT_EQ(g_inquiry.seen.nFuelOp, 1);
    }
  }

  // Liquefied gas is not sold by this flow: no litres asked.
  int before = g_inquiry.calls;
  EXPECT_EQ(Run([] { Choose(6, "1"); }), 22);
  EXPECT_FALSE(Shows("حجم سوخت را وارد کنید", 500));
  EXPECT_EQ(g_inquiry.calls, before);
}

TEST_F(FuelPurchase, an_answered_inquiry_asks_the_amount_then_the_pin_before_the_purchase) {
  g_inquiry.answer = ApprovedInquiry;
  struct Case {
    const char* answer;  // at the amount's question
    bool pin;            // the PIN screen follows
  } cases[] = {{"esc", false}, {"enter", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    bool asked = false, pin = false;
    int r = Run([&] {
      Choose(1, "1");
      ASSERT_TRUE(Shows("حجم سوخت را وارد کنید"));
      TypeKeys("20");
      PressKey("enter");
      asked = Shows("مبلغ 1,250,000 ریال") && Shows("مبلغ سوخت", 100);
      PressKey(c.answer);
      pin = WaitFrameText("GetPin_", c.pin ? 3000 : 500);
      if (pin) PressKey("esc");
    });
    EXPECT_EQ(r, 22);
    EXPECT_TRUE(asked);
    EXPECT_EQ(pin, c.pin);
    EXPECT_NE(g_TranObj.TransType, 1) << "no purchase without the amount's yes and a PIN";
  }
}

// The purchase after the PIN, against the host simulator on loopback: the
// standard purchase request with the inquiry's amount, journalled as a fuel
// sale and advised once.
TEST_F(FuelPurchase, the_purchase_after_the_pin_is_the_standard_one_journalled_and_advised_once) {
  std::string script = home_.home().path("script.txt");
  std::ofstream(script) << "# approve\n";
  HostSim host(home_.home().root(), {"--tls", "--script", script});
  ASSERT_FALSE(host.port().empty());
  for (const char* key : {"ACQS._1.HOST.ETH._1.PORT", "TMS_ZORVA.HOST.TCP.PORT"})
    PutCfgData(key, host.port().c_str(), static_cast<int>(host.port().size()));
  PutCfgData("TRANSACTION.PREDIAL", "N", 1);
  ASSERT_EQ(LoadMasterKeys(), 0);
  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  CloseConnection(1);
  ASSERT_EQ(IsPinKeyPresent(), 1);
  size_t logged = host.Requests().size();

  g_inquiry.answer = ApprovedInquiry;
  int r = Run([] {
    Choose(1, "1");
    ASSERT_TRUE(Shows("حجم سوخت را وارد کنید"));
    TypeKeys("20");
    PressKey("enter");
    ASSERT_TRUE(Shows("مبلغ 1,250,000 ریال"));
    PressKey("enter");
    ASSERT_TRUE(WaitFrameText("GetPin_"));
    TypeKeys("1234");
    PressKey("enter");
  });
  WaitPendingTransThread();
  CloseConnection(1);
  EXPECT_EQ(r, 22);
  EXPECT_EQ(m_ucRetComm, COMM_DONE);

  std::vector<std::string> log = host.Requests();
  ASSERT_EQ(log.size(), logged + 2) << "the purchase and its advice\n" << log.back();
  EXPECT_EQ(JsonField(log[logged], "mti"), "0200");
  EXPECT_EQ(JsonField(log[logged], "req"), "200");
  EXPECT_EQ(JsonField(log[logged], "amount"), "000001250000");
  EXPECT_EQ(JsonField(log[logged + 1], "mti"), "0220");

  std::string journal = ReadFileBytes("TRANSACTION.DB");
  ASSERT_EQ(journal.size(), sizeof(TranObj));
  TranObj kept;
  std::memcpy(&kept, journal.data(), sizeof kept);
  EXPECT_EQ(kept.TransType, 1);
  EXPECT_EQ(kept.bFuelSale, 1);
  EXPECT_EQ(kept.nFuelType, 1);
  EXPECT_EQ(kept.nFuelLitres, 20);
  EXPECT_STREQ(kept.szFuelRefNo, "770012345678") << "the inquiry's reference";
  EXPECT_EQ(std::string(kept.szResultCode, 2), "00");
  EXPECT_EQ(ReadFileBytes("REVERSAL.DB").size(), 0u);
  EXPECT_EQ(ReadFileBytes("CONF_ADVICE.DB").size(), 0u);
}

}  // namespace
