// The payment-app link, the QR purchase and the club flow in process, answered
// by real keys against the real store: the link's exact text (the trace number
// advanced first, its wrap), what each refusal leaves (no link, no message, no
// request), the QR kinds' entries and what they keep, and the club flow's kept
// card wiped on every way out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Bitmap.h"
#include "Calendar.h"
#include "QrClubFlows.h"
#include "TranObj.h"
#include "VasRequests.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2[] = "6037991234567890=2712101";
const char kAmountError[] = "مبلغ ورودی اشتباه است";
const unsigned char kPinKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0);
}

std::string Get(const char* key) {
  char buf[256] = {0};
  GetCfgData(key, buf, sizeof buf);
  return buf;
}

// One answer: once the frame published last holds `shows` (a logical Farsi
// text, or a picture file or Latin text as it stands), type `digits`, then press
// `key` (either may be empty).
struct Answer {
  std::string shows;
  std::string digits;
  std::string key;
};

bool FrameHolds(const std::string& frame, const std::string& needle) {
  return frame.find(needle) != std::string::npos || frame.find(ToVisualText(needle.c_str())) != std::string::npos;
}

// What a flow run on its own thread did: its result, every frame published
// meanwhile, its standard output.
struct FlowRun {
  int result = 1000;
  std::vector<std::string> frames;
  std::string output;
  bool Showed(const std::string& needle) const {
    for (const std::string& f : frames)
      if (FrameHolds(f, needle)) return true;
    return false;
  }
};

FlowRun Drive(const std::function<int()>& flow, const std::vector<Answer>& answers,
              const std::function<void()>& beforeLastKey = nullptr) {
  FlowRun run;
  std::atomic<bool> done{false};
  testing::internal::CaptureStdout();
  unsigned long last = FrameSeq();
  std::thread t([&] {
    run.result = flow();
    done = true;
  });
  auto keep = [&] {
    unsigned long seq = FrameSeq();
    if (seq != last) {
      last = seq;
      run.frames.push_back(FrameJson());
    }
  };
  // A screen counts once a frame after the last key shows it (the frame of an
  // earlier screen may still hold the same texts).
  unsigned long after = last;
  for (size_t i = 0; i < answers.size(); ++i) {
    const Answer& a = answers[i];
    auto shown = [&] { return FrameSeq() > after && FrameHolds(FrameJson(), a.shows); };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && !shown() && std::chrono::steady_clock::now() < end) {
      keep();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    keep();
    EXPECT_TRUE(shown()) << "waiting for " << a.shows;
    if (done) break;
    after = FrameSeq();
    TypeKeys(a.digits);
    if (i + 1 == answers.size() && beforeLastKey) beforeLastKey();
    if (!a.key.empty()) PressKey(a.key);
  }
  while (!done) {
    keep();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  t.join();
  keep();
  run.output = testing::internal::GetCapturedStdout();
  return run;
}

// Sets the terminal clock to text (YYMMDDhhmmss) just after a second of the PC
// clock began, so the next half second still reads that time.
void SetClockAtSecondStart(const char* text) {
  time_t now = time(nullptr);
  while (time(nullptr) == now) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(SetDateTimeText(text), 0);
}

TEST(MakeQrPaymentLink, the_link_carries_the_clock_the_terminal_the_amount_and_the_advanced_trace) {
  ScreenHome home;
  Put("ACQS._1.HOST.TID", "12345678");
  struct Case {
    const char* stan;
    const char* line;
    const char* stanAfter;
  } cases[] = {
      {"122", "_QRText:vorlo://pay?d=20250107090503&t=12345678&i=34&c=ir&a=50000&s=000123 \n", "123"},
      // The trace after 999999 is 1.
      {"999999", "_QRText:vorlo://pay?d=20250107090503&t=12345678&i=34&c=ir&a=50000&s=000001 \n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stan);
    ClearTranObjects();
    Put("TRANSACTION.STAN", c.stan);
    FlowRun run =
        Drive(MakeQrPaymentLink, {{"مبلغ به ریال", "50000", "enter"}}, [] { SetClockAtSecondStart("250107090503"); });
    EXPECT_EQ(run.result, 0);
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    EXPECT_EQ(Get("TRANSACTION.STAN"), c.stanAfter);
    // The amount entry is the QR purchase's.
    EXPECT_TRUE(run.Showed("خرید کیوآر کوزمیر"));
    EXPECT_EQ(g_TranObj.bQrSale, 1);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000050000");
  }
}

TEST(MakeQrPaymentLink, a_refused_or_abandoned_amount_makes_no_link_and_only_a_wrong_amount_is_told) {
  ScreenHome home(4);
  Put("ACQS._1.HOST.TID", "12345678");
  struct Case {
    const char* name;
    const char* confirmation;
    std::vector<Answer> answers;
    int result;
    bool told;
  } cases[] = {
      {"no to the confirmation",
       "آیا مطمئن هستید؟",
       {{"مبلغ به ریال", "50000", "enter"}, {"آیا مطمئن هستید؟", "", "esc"}},
       25,
       false},
      {"esc at the amount", "NONE", {{"مبلغ به ریال", "", "esc"}}, 25, false},
      {"twelve significant digits", "NONE", {{"مبلغ به ریال", "123456789012", "enter"}}, 72, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranObjects();
    Put("TRANSACTION.STAN", "122");
    Put("TRANSACTION.CONFIRMATIONMSG.SALE", c.confirmation);
    FlowRun run = Drive(MakeQrPaymentLink, c.answers);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.output.find("_QRText"), std::string::npos) << run.output;
    EXPECT_EQ(Get("TRANSACTION.STAN"), "122");
    EXPECT_EQ(run.Showed(kAmountError), c.told);
  }
}

// Field 48 of a reply as the online procedure leaves it: its bit, a two-byte
// length, the text.
void SetField48(const std::string& text) {
  IsoFieldBuffers* f = &g_TranObj.IsoFields;
  BitmapSetBit(f->ucBitMap, 48);
  f->ucField48[0] = static_cast<uint8_t>(text.size() >> 8);
  f->ucField48[1] = static_cast<uint8_t>(text.size());
  memcpy(f->ucField48 + 2, text.data(), text.size());
}

// The online procedure the requests run, stood in for: what the record held
// when it was called, and the answer it leaves (a result code and field 48).
struct Online {
  int calls = 0;
  int type = -1, qrKind = -1, qrFlag = -1;
  std::string saleId, amount, pan;
  int result = 4;  // the message has no builder
  std::string resultCode;
  std::string field48;
};
Online g_online;

int StandInOnline(int, int) {
  Online& o = g_online;
  o.calls++;
  o.type = g_TranObj.TransType;
  o.qrKind = g_TranObj.ucQrKind;
  o.qrFlag = g_TranObj.bQrSale;
  o.saleId = g_TranObj.szSaleId;
  o.amount = g_TranObj.IsoFields.szAmount;
  o.pan = g_TranObj.IsoFields.szPan;
  if (!o.resultCode.empty()) memcpy(g_TranObj.szResultCode, o.resultCode.data(), 2);
  if (!o.field48.empty()) SetField48(o.field48);
  return o.result;
}

// The stand-in for the length of a test; a fresh answer for each case.
class StandIn {
 public:
  explicit StandIn(Online answer = Online()) {
    g_online = answer;
    saved_ = g_VasOnline;
    g_VasOnline = StandInOnline;
  }
  ~StandIn() { g_VasOnline = saved_; }

 private:
  VasOnlineFn saved_;
};

TEST(QrPurchase, each_kind_asks_its_entries_and_the_request_sees_type_12_the_kind_and_the_invoice) {
  ScreenHome home(4);
  Put("TERMINAL.NEEDTMS", "1");
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    int kind;
    const char* invoice;
    const char* mobile2;  // stored afterwards
  } cases[] = {
      {"kind 1: amount, both mobiles (the first kept as prefilled), invoice",
       {{"qrmenu.png", "", "1"},
        {"مبلغ به ریال", "50000", "enter"},
        {"09121111111", "", "enter"},
        {"دریافت موبایل دوم", "09351234567", "enter"},
        {"* شماره فاکتور تکراری نباشد *", "123456789012", "enter"}},
       1,
       "123456789012",
       "09351234567"},
      {"kind 2: an invoice of 18 digits",
       {{"qrmenu.png", "", "2"}, {"شماره فاکتور را وارد کنید", "123456789012345678", "enter"}},
       2,
       "123456789012345678",
       ""},
      {"kind 3 by touch: nothing asked", {{"qrmenu.png", "", ""}}, 3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranObjects();
    Put("QRTRANSACTION.MOBILE1", "09121111111");
    Put("QRTRANSACTION.MOBILE2", "");
    Put("TERMINAL.NEEDUPDATE", "1");
    StandIn online;
    std::function<void()> touch = nullptr;
    if (c.kind == 3) touch = [] { pc::control_dispatch("touch 75 180"); };
    FlowRun run = Drive(QrPurchase, c.answers, touch);
    EXPECT_EQ(run.result, 4) << "the request's result";
    EXPECT_EQ(g_online.calls, 1);
    EXPECT_EQ(g_online.type, TRANS_QR_PURCHASE);
    EXPECT_EQ(g_online.qrKind, c.kind);
    EXPECT_EQ(g_online.saleId, c.invoice);
    EXPECT_EQ(g_online.amount, c.kind == 1 ? "000000050000" : "");
    EXPECT_EQ(Get("QRTRANSACTION.MOBILE1"), "09121111111");
    EXPECT_EQ(Get("QRTRANSACTION.MOBILE2"), c.mobile2);
    EXPECT_EQ(Get("TERMINAL.NEEDUPDATE"), "0");
    // The record is reset after the request.
    EXPECT_EQ(g_TranObj.TransType, TRANS_NONE);
    EXPECT_EQ(g_TranObj.ucQrKind, 0);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "");
  }
}

TEST(QrPurchase, a_refusal_or_an_abandoned_entry_sends_nothing) {
  ScreenHome home(25);
  struct Case {
    const char* name;
    const char* needTms;
    std::vector<Answer> answers;
    int result;
  } cases[] = {
      {"terminal management never ran", "0", {}, 22},
      {"esc at the kind", "1", {{"qrmenu.png", "", "esc"}}, 22},
      {"no kind within 10 s", "1", {{"qrmenu.png", "", ""}}, 22},
      {"esc at the amount", "1", {{"qrmenu.png", "", "1"}, {"مبلغ به ریال", "", "esc"}}, 25},
      {"esc at the second mobile",
       "1",
       {{"qrmenu.png", "", "1"},
        {"مبلغ به ریال", "50000", "enter"},
        {"دریافت موبایل اول", "", "enter"},
        {"دریافت موبایل دوم", "0935", "esc"}},
       -3},
      {"esc at the invoice", "1", {{"qrmenu.png", "", "2"}, {"شماره فاکتور را وارد کنید", "", "esc"}}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranObjects();
    Put("TERMINAL.NEEDTMS", c.needTms);
    Put("QRTRANSACTION.MOBILE1", "09121111111");
    Put("QRTRANSACTION.MOBILE2", "");
    Put("TERMINAL.NEEDUPDATE", "1");
    StandIn online;
    FlowRun run = Drive(QrPurchase, c.answers);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(g_online.calls, 0);
    EXPECT_EQ(Get("TERMINAL.NEEDUPDATE"), "1");
    EXPECT_EQ(Get("QRTRANSACTION.MOBILE2"), "");
  }
}

bool KeptCardWiped() {
  for (char ch : m_szTempTrack2)
    if (ch != 0) return false;
  for (char ch : m_szTempPan)
    if (ch != 0) return false;
  return true;
}

void ReadTestCard() {
  ClearTranObjects();
  strcpy(g_TranObj.IsoFields.szPan, kPan);
  strcpy(g_TranObj.IsoFields.szTrack2, kTrack2);
}

// A campaign of the list text: name (Iran System bytes as hexadecimal text),
// identifier, kind, percent, maximum, minimum and four items more.
const char kOneCampaign[] = "1|A0A1*0012*0*10*20000*5000*000*0*0*00|";
const char kTwoCampaigns[] = "2|A0A1*0012*0*10*20000*5000*000*0*0*00|A2A3*0013*0*5*0*0*000*0*0*00|";

TEST(KuzmirFlow, the_kept_card_reaches_the_club_screen_after_the_reset_and_is_wiped_on_every_way_out) {
  ScreenHome home(4);
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", kPinKey, 16), 0);
  struct Case {
    const char* name;
    const char* needTms;
    Online answer;
    std::vector<Answer> answers;
    int result;
    int requests;
    bool clubScreen;  // the card was in the record at the club screen's PIN entry
  } cases[] = {
      {"terminal management never ran", "0", {}, {}, 22, 0, false},
      {"esc at the club list", "1", {}, {{"کوزمیر", "", "esc"}}, 22, 0, false},
      {"the campaign request fails", "1", {}, {{"کوزمیر", "", "1"}}, 22, 1, false},
      {"two campaigns, none chosen",
       "1",
       {0, -1, -1, -1, "", "", "", 0, "00", kTwoCampaigns},
       {{"کوزمیر", "", "2"}, {"لیست کمپین", "", "esc"}},
       22,
       1,
       false},
      {"one campaign: the balance, esc at its PIN",
       "1",
       {0, -1, -1, -1, "", "", "", 0, "00", kOneCampaign},
       {{"کوزمیر", "", "2"}, {"GetPin_", "", "esc"}},
       0,
       1,
       true},
      {"one campaign: the purchase, esc at its PIN",
       "1",
       {0, -1, -1, -1, "", "", "", 0, "00", kOneCampaign},
       {{"کوزمیر", "", "1"},
        {"کمپین نقدی(مبلغ به ریال)", "100000", "enter"},
        {"آیا فرایند خرید را ادامه می دهید؟", "", "enter"},
        {"GetPin_", "", "esc"}},
       0,
       1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadTestCard();
    Put("TERMINAL.NEEDTMS", c.needTms);
    StandIn online(c.answer);
    std::string panAtPin;
    std::function<void()> atPin = nullptr;
    if (c.clubScreen) atPin = [&] { panAtPin = g_TranObj.IsoFields.szPan; };
    FlowRun run = Drive(KuzmirFlow, c.answers, atPin);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(g_online.calls, c.requests);
    EXPECT_TRUE(KeptCardWiped());
    if (c.clubScreen) {
      EXPECT_EQ(panAtPin, kPan);
      EXPECT_NE(run.output.find("index_List:1 \n"), std::string::npos) << run.output;
    }
    if (c.requests > 0) {
      EXPECT_STREQ(g_TranObj.IsoFields.szPan, "") << "the record is reset";
    }
    EXPECT_EQ(run.output.find(kPan), std::string::npos);
    EXPECT_EQ(run.output.find("=2712101"), std::string::npos);
  }
}

}  // namespace
