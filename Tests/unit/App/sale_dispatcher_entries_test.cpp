// The sale by identifier with the customer typing, on the in-process platform
// and a real store: each algorithm that asks for an identifier shows its
// prompt, takes at most its length, and passes the typed identifier through its
// check (valid: 1 with szSaleId in place, refused: 0); a cancelled entry
// refuses; the bill sales ask for their bill and payment identifiers in turn,
// check them, and set the amount and szSaleId (or ask for the amount: a
// refused amount refuses the sale); algorithm 29 asks nothing
// without its organisation code, and the dated identifiers follow the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SaleDispatcher.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "config_store_support.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace {

const char* const kTitle = "شناسه خرید";
const char* const kPrompt = "لطفا شناسه را وارد کنید";
const char* const kNationalPrompt = "لطفا کد ملی را وارد کنید";
const char* const kBill = "شناسه قبض";
const char* const kPayment = "شناسه پرداخت";
const char* const kOneId = "شناسه را وارد کنید";
const char* const kWrongId = "شناسه وارد شده اشتباه است";
const char* const kAmountLine = "مبلغ به ریال";
const char* const kPurchase = "خرید";

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
}

std::string Visual(const char* text) { return ToVisualText(text); }

bool Shows(const char* text) { return !TextsNamed(FrameJson(), Visual(text)).empty(); }

// Waits until the frame shows the entry's line.
bool WaitLine(const char* line) {
  for (int i = 0; i < 500; ++i) {
    if (Shows(line)) return true;
    sysDelayMs(10);
  }
  return false;
}

// Sets the platform clock to the Gregorian date YYMMDD at noon.
void SetClock(const char* yymmdd) {
  uint8_t bcd[6];
  for (int i = 0; i < 3; ++i) bcd[i] = (uint8_t)(((yymmdd[2 * i] - '0') << 4) | (yymmdd[2 * i + 1] - '0'));
  bcd[3] = 0x12;
  bcd[4] = bcd[5] = 0;
  ASSERT_EQ(sysSetTime(bcd), 0);
}

// One entry screen: the line it must show, then the keys typed and Enter (or
// Esc when keys is "esc").
struct Step {
  const char* line;
  std::string keys;
  const char* before = nullptr;  // a text shown first (a message) before the line comes back
  const char* title = kTitle;
};

struct Outcome {
  int result = -100;
  std::string out;
  bool allShown = true;  // every step's line was on the screen
};

// The record before a run: values a refused run leaves in place.
void PresetRecord(int merchant = 2, const char* amount = "000000120000") {
  ClearTranObjects();
  strcpy(g_TranObj.szSaleId, "KEEP");
  strcpy(g_TranObj.IsoFields.szAmount, amount);
  g_TranObj.nMerchantIndex = merchant;
}

Outcome RunSteps(const std::vector<Step>& steps) {
  Outcome r;
  testing::internal::CaptureStdout();
  {
    ScreenThread t([&] { r.result = GetSaleIdByAlgorithm(); });
    if (!steps.empty()) t.WaitShown();
    for (const Step& s : steps) {
      if (s.before != nullptr && !WaitLine(s.before)) r.allShown = false;
      if (!WaitLine(s.line) || !Shows(s.title)) r.allShown = false;
      if (s.keys == "esc") {
        PressKey("esc");
        continue;
      }
      TypeKeys(s.keys);
      PressKey("enter");
    }
  }
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

class SaleDispatcherEntries : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* key : {"SALE_ALGORITHM.DATA1", "SALE_ALGORITHM.ALG29_ORGID", "MUlTIMERCHANT._2.SALEDATA"})
      Put(key, "");
    SetClock("200601");  // 1399/03/12, day 74 of the Persian year
  }
  ScreenHome screen_;
};

TEST_F(SaleDispatcherEntries, each_algorithm_asks_its_identifier_and_checks_it) {
  const std::string tooLong(40, '7');
  struct Case {
    const char* no;
    const char* line;
    int maxLen;
    std::vector<std::pair<const char*, std::string>> settings;
    const char* valid;    // accepted, in szSaleId as typed
    const char* refused;  // fails the check (null: the algorithm checks nothing)
    const char* stored;   // szSaleId after the valid entry when the check pads it
  } cases[] = {
      {"0", kPrompt, 30, {}, "123", nullptr, nullptr},
      {"36", kPrompt, 30, {}, "000000000000000000000000000009", nullptr, nullptr},
      {"47", kPrompt, 30, {}, "5", nullptr, nullptr},
      {"50", kPrompt, 30, {}, "42", nullptr, nullptr},
      {"1", kPrompt, 17, {{"SALE_ALGORITHM.DATA1", "8302801112"}}, "12345678909365002", "12345678909365003", nullptr},
      {"2", kPrompt, 11, {}, "12345678903", "12345678904", nullptr},
      {"3", kPrompt, 18, {}, "123456789012345646", "123456789012345645", nullptr},
      {"4", kPrompt, 11, {}, "12345678951", "12345678950", nullptr},
      {"5", kPrompt, 17, {}, "12345678901234538", "12345678901234539", nullptr},
      {"6", kPrompt, 9, {}, "12345672", "12345673", nullptr},
      {"7", kPrompt, 15, {}, "123456789012381", "123456789012382", nullptr},
      {"10", kPrompt, 10, {}, "1234567806", "540", nullptr},
      {"11", kPrompt, 13, {}, "1234567890122", "1234567890123", nullptr},
      {"12", kPrompt, 17, {}, "12345678901234538", "12345678901234537", nullptr},
      {"17", kPrompt, 8, {}, "1234562", "1234563", nullptr},
      {"18", kNationalPrompt, 10, {}, "0010350829", "0010350828", nullptr},
      {"28", kPrompt, 19, {}, "1234567890123456700", "1234567890123456701", nullptr},
      {"52", kPrompt, 19, {}, "1234567890123456700", "1234567890123456701", nullptr},
      {"31", kPrompt, 17, {{"SALE_ALGORITHM.DATA1", "8302801112"}}, "12345678901234523", "12345678901234524", nullptr},
      {"32", kPrompt, 17, {{"SALE_ALGORITHM.DATA1", "12345"}}, "12345678909080009", "12345678909070065", nullptr},
      {"33", kPrompt, 12, {}, "123456789008", "123456789009", nullptr},
      {"35", kPrompt, 15, {}, "123456789012360", "123456789012361", nullptr},
      {"37", kPrompt, 17, {{"SALE_ALGORITHM.DATA1", "12345"}}, "12345678901234505", "12345678901234506", nullptr},
      {"39",
       kPrompt,
       17,
       {{"SALE_ALGORITHM.DATA1", "1111111111$2222222222$3333333333"}},
       "12345678901234555",
       "12345678901234556",
       nullptr},
      {"42", kPrompt, 17, {{"MUlTIMERCHANT._2.SALEDATA", "54321"}}, "12345678901234544", "12345678901234545", nullptr},
      {"44", kPrompt, 10, {}, "540", "541", "540"},
      // Short prime-weight identifiers are padded in szSaleId.
      {"37", kPrompt, 17, {{"SALE_ALGORITHM.DATA1", "0"}}, "1234567890123469", nullptr, "01234567890123469"},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.NO", c.no);
    for (const auto& [key, value] : c.settings) Put(key, value);
    std::string label = std::string("algorithm ") + c.no + " " + c.valid;

    // The valid identifier; where it fills the entry, one digit more is not taken.
    std::string typed = c.valid;
    if ((int)typed.size() == c.maxLen) typed += "9";
    PresetRecord();
    Outcome r = RunSteps({{c.line, typed}});
    EXPECT_TRUE(r.allShown) << label;
    EXPECT_EQ(r.result, 1) << label;
    EXPECT_EQ(std::string(g_TranObj.szSaleId), c.stored ? c.stored : c.valid) << label;
    EXPECT_EQ(r.out.rfind(std::string("nID:") + c.no + " \n", 0), 0u) << label;
    EXPECT_EQ(g_TranObj.bVasHost, std::string(c.no) == "39" ? 1 : 0) << label;

    if (c.refused != nullptr) {
      PresetRecord();
      r = RunSteps({{c.line, c.refused}});
      EXPECT_EQ(r.result, 0) << label << " refused " << c.refused;
      EXPECT_STREQ(g_TranObj.szSaleId, c.refused) << label << ": the typed identifier stays";
    }
  }
  // The entry never takes more than its length: a 40-digit typing leaves 30.
  Put("SALE_ALGORITHM.NO", "0");
  PresetRecord();
  Outcome r = RunSteps({{kPrompt, tooLong}});
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(std::string(g_TranObj.szSaleId), tooLong.substr(0, 30));
}

TEST_F(SaleDispatcherEntries, a_cancelled_entry_refuses_and_writes_nothing) {
  struct Case {
    const char* no;
    std::vector<Step> steps;
  } cases[] = {
      {"0", {{kPrompt, "esc"}}},
      {"1", {{kPrompt, "esc"}}},
      {"18", {{kNationalPrompt, "esc"}}},
      {"51", {{kBill, "esc"}}},
      {"53", {{kPrompt, "esc"}}},
      {"38", {{kBill, "esc"}}},
      {"38", {{kBill, "4234567654321"}, {kPayment, "esc"}}},
      {"54", {{kBill, "8234541234567"}, {kPayment, "esc"}}},
  };
  Put("SALE_ALGORITHM.DATA1", "3");
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.NO", c.no);
    PresetRecord();
    Outcome r = RunSteps(c.steps);
    EXPECT_TRUE(r.allShown) << c.no;
    EXPECT_EQ(r.result, 0) << c.no;
    EXPECT_STREQ(g_TranObj.szSaleId, "KEEP") << c.no;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000120000") << c.no;
  }
}

TEST_F(SaleDispatcherEntries, bill_identifier_reaches_the_sale_only_once_it_passes) {
  Put("SALE_ALGORITHM.NO", "51");
  struct Case {
    const char* bill;
    int result;
    const char* saleId;
  } cases[] = {{"1000000030", 1, "1000000030"}, {"1000000031", 0, "KEEP"}, {"1000000032", 0, "KEEP"}};
  for (const Case& c : cases) {
    PresetRecord();
    Outcome r = RunSteps({{kBill, c.bill}});
    EXPECT_TRUE(r.allShown) << c.bill;
    EXPECT_EQ(r.result, c.result) << c.bill;
    EXPECT_STREQ(g_TranObj.szSaleId, c.saleId) << c.bill;
  }
  // Nine digits are not enough: Enter is not taken, Esc then refuses.
  PresetRecord();
  Outcome r = RunSteps({{kBill, "100000003"}, {kBill, "esc"}});
  EXPECT_EQ(r.result, 0);
  EXPECT_STREQ(g_TranObj.szSaleId, "KEEP");
}

TEST_F(SaleDispatcherEntries, fixed_list_from_the_provisioning_file) {
  Put("SALE_ALGORITHM.NO", "25");
  PresetRecord();
  Outcome r = RunSteps({{kPrompt, "12345678"}});
  EXPECT_EQ(r.result, 0) << "nothing provisioned: every identifier is refused";
  WriteFileBytes(screen_.home().path("appcfg/SALEIDS.TXT"), "87654321\n12345678\n");
  for (const char* id : {"12345678", "87654321", "12345679"}) {
    PresetRecord();
    r = RunSteps({{kPrompt, id}});
    EXPECT_EQ(r.result, std::string(id) == "12345679" ? 0 : 1) << id;
    EXPECT_STREQ(g_TranObj.szSaleId, id);
  }
}

TEST_F(SaleDispatcherEntries, fixed_identifier_by_number_checked_against_its_account) {
  Put("SALE_ALGORITHM.NO", "53");
  Put("SALE_ID._7.NAME", "1292");
  Put("SALE_ID._7.ACCOUNT", "98765");
  Put("SALE_ID._8.NAME", "1293");
  Put("SALE_ID._8.ACCOUNT", "98765");
  PresetRecord();
  // 0 and 16 name no identifier: the message, and the entry again.
  Outcome r = RunSteps({{kPrompt, "0"}, {kPrompt, "16", kWrongId}, {kPrompt, "7", kWrongId}});
  EXPECT_EQ(r.result, 1);
  EXPECT_STREQ(g_TranObj.szSaleId, "00000000000001292");
  EXPECT_STREQ(g_TranObj.szSaleAccount, "98765");
  EXPECT_EQ(g_TranObj.bVasHost, 0);
  EXPECT_NE(r.out.find("SumWhole #1 :"), std::string::npos) << r.out;
  PresetRecord();
  r = RunSteps({{kPrompt, "8"}});
  EXPECT_EQ(r.result, 0);
}

TEST_F(SaleDispatcherEntries, organisation_code_identifier_needs_its_setting_and_a_valid_date) {
  Put("SALE_ALGORITHM.NO", "29");
  Put("SALE_ALGORITHM.DATA1", "1*21$0*x");
  // Without a 10-digit code nothing is asked.
  for (const char* code : {"", "830280111", "83028011120", "830280111x"}) {
    Put("SALE_ALGORITHM.ALG29_ORGID", code);
    PresetRecord();
    unsigned long seq = FrameSeq();
    Outcome r = RunSteps({});
    EXPECT_EQ(r.result, 0) << code;
    EXPECT_EQ(FrameSeq(), seq) << code << ": nothing drawn";
    EXPECT_STREQ(g_TranObj.szSaleId, "KEEP");
  }
  Put("SALE_ALGORITHM.ALG29_ORGID", "8302801112");
  struct Case {
    const char* clock;  // YYMMDD
    const char* id;
    int result;
  } cases[] = {
      {"200601", "12345678909074073", 1},  // 1399, last day 74 = today
      {"200601", "12345678909073026", 0},  // day 73: a day late, though its check holds
      {"200601", "12345678909074074", 0},  // check value wrong
      {"200301", "12345678909073026", 1},  // 1398: year digit 9 is after it
      {"250309", "12345678909074073", 0},  // 1403: from 1400 on, none
  };
  for (const Case& c : cases) {
    SetClock(c.clock);
    PresetRecord();
    Outcome r = RunSteps({{kPrompt, c.id}});
    EXPECT_EQ(r.result, c.result) << c.clock << " " << c.id;
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
  }
  EXPECT_EQ(StoredValue("SALE_ALGORITHM.DATA1"), "1*21$0*x") << "the code is written nowhere";
}

TEST_F(SaleDispatcherEntries, bill_sales_by_kind) {
  struct Case {
    const char* name;
    const char* no;
    const char* data1;
    const char* clock;
    std::vector<Step> steps;
    int result;
    const char* saleId;
    const char* amount;
    const char* logged;  // a line on standard output
  } cases[] = {
      {"kind 3 on its last day",
       "38",
       "3",
       "250309",
       {{kBill, "4234567654321"}, {kPayment, "4606200125000"}},
       1,
       "003|4234567654321$4606200125000|",
       "000000125000",
       "saipa:003|4234567654321$4606200125000| \n"},
      {"kind 3 a day late",
       "38",
       "3",
       "250310",
       {{kBill, "4234567654321"}, {kPayment, "4606200125000"}},
       0,
       "KEEP",
       "000000125000",
       nullptr},
      {"kind 3 bill refused, no payment asked",
       "38",
       "3",
       "250309",
       {{kBill, "4234567654322"}},
       0,
       "KEEP",
       "000000120000",
       nullptr},
      {"kind 3 payment refused",
       "38",
       "3",
       "250309",
       {{kBill, "4234567654321"}, {kPayment, "4606200125001"}},
       0,
       "KEEP",
       "000000120000",
       nullptr},
      {"kind 2: the identifier, then the amount",
       "38",
       "2",
       "250309",
       {{kOneId, "2222"}, {kAmountLine, "125000", nullptr, kPurchase}},
       1,
       "002|2222|",
       "000000125000",
       nullptr},
      {"kind 2: the amount cancelled",
       "38",
       "2",
       "250309",
       {{kOneId, "2222"}, {kAmountLine, "esc", nullptr, kPurchase}},
       0,
       "KEEP",
       "000000120000",
       nullptr},
      {"kind 2: an amount beginning with 0",
       "38",
       "2",
       "250309",
       {{kOneId, "2222"}, {kAmountLine, "05", nullptr, kPurchase}},
       0,
       "KEEP",
       "000000120000",
       nullptr},
      {"kind 4",
       "38",
       "4$x",
       "250309",
       {{kBill, "1234567890123"}, {kPayment, "12345679026"}},
       1,
       "004|1234567890123$12345679026|",
       "000000009026",
       nullptr},
      {"kind 5",
       "38",
       "5",
       "250309",
       {{kBill, "1234567890123"}, {kPayment, "12345679026"}},
       1,
       "005|1234567890123$12345679026|",
       "000009026000",
       "modiran:005|1234567890123$12345679026| \n"},
      {"kind 1 group 1",
       "38",
       "1$11111111*222222222222222$33333333*444444444444444",
       "250309",
       {{kBill, "112621234567890123"}, {kPayment, "12345679026"}},
       1,
       "001|112621234567890123$12345679026|",
       "000009026000",
       nullptr},
      {"kind 1 other group",
       "38",
       "1$1*2$3*4",
       "250309",
       {{kBill, "113621234567890123"}, {kPayment, "12345679026"}},
       0,
       "KEEP",
       "000000120000",
       nullptr},
      {"the second bill kind",
       "54",
       "",
       "250310",
       {{kBill, "8234541234567"}, {kPayment, "9606200125000"}},
       1,
       "003|8234541234567$9606200125000|",
       "000125000000",
       "shams:003|8234541234567$9606200125000| \n"},
      {"the second bill kind, payment refused",
       "54",
       "",
       "250310",
       {{kBill, "8234541234567"}, {kPayment, "9606200125001"}},
       0,
       "KEEP",
       "000000120000",
       nullptr},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.NO", c.no);
    Put("SALE_ALGORITHM.DATA1", c.data1);
    SetClock(c.clock);
    PresetRecord();
    Outcome r = RunSteps(c.steps);
    EXPECT_TRUE(r.allShown) << c.name;
    EXPECT_EQ(r.result, c.result) << c.name;
    EXPECT_STREQ(g_TranObj.szSaleId, c.saleId) << c.name;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount) << c.name;
    EXPECT_EQ(g_TranObj.bVasHost, 1) << c.name;
    EXPECT_EQ(g_TranObj.bPayIdAlg54, std::string(c.no) == "54" ? 1 : 0) << c.name;
    if (c.logged != nullptr) {
      EXPECT_NE(r.out.find(c.logged), std::string::npos) << c.name << r.out;
    }
  }
  // Kind 1's group 1 identifiers went into fields 41 and 42.
  Put("SALE_ALGORITHM.NO", "38");
  Put("SALE_ALGORITHM.DATA1", "1$11111111*222222222222222$33333333*444444444444444");
  PresetRecord();
  RunSteps({{kBill, "114621234567890123"}, {kPayment, "12345679026"}});
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "33333333");
  EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, "444444444444444");
}

}  // namespace
