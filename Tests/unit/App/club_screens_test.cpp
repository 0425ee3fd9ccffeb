// The club screens in process, driven by real keys, against the campaign table
// and the record as the club flow leaves them: only a line that is a campaign
// is taken, the kept card comes back into the record, and after the PIN each
// screen acts on the result code and amount the record holds (no request is
// sent): the result code shown, the balance with its tone and question, the
// receipts printed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClubCampaigns.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "pc_internal.h"
#include "receipt_home.h"
#include "screen_keys.h"

namespace {

const unsigned char kPinKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const char kPan[] = "6037991234567890";
const char kTrack2[] = "6037991234567890=2512101";

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0);
}

// "count|" and count campaigns: kinds from kinds, percent 10, maximum 20000,
// minimum 5000, named "پین".
std::string Campaigns(int count, const std::string& kinds) {
  std::string text = std::to_string(count) + "|";
  for (size_t i = 0; i < kinds.size(); ++i)
    text += "F6FE95*" + std::to_string(i + 1) + "*" + kinds[i] + "*10*20000*5000*0*0*0*0|";
  return text;
}

bool Shown(const std::string& logical) {
  const std::string visual = ToVisualText(logical.c_str());
  for (const FrameText& t : FrameTexts(FrameJson()))
    if (t.text == visual) return true;
  return false;
}

bool Toned(uint32_t hz, uint32_t ms) {
  for (const pc::Tone& t : pc::tones())
    if (t.frequency == hz && t.ms == ms) return true;
  return false;
}

class ClubScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", kPinKey, 16), 0);
    Put("TERMINAL.FIRSTPRINT", "0");
    Put("TERMINAL.SECONDPRINT", "0");
  }

  // The record as the club flow hands it over: the campaigns received, the card
  // kept aside, the record reset (result "-3").
  void Handover(const std::string& campaigns) {
    ClearTranObjects();
    testing::internal::CaptureStdout();
    _FillCampaignStructure(campaigns.c_str());
    testing::internal::GetCapturedStdout();
    int count = g_TranObj.nCampaignCount;
    strcpy(m_szTempPan, kPan);
    strcpy(m_szTempTrack2, kTrack2);
    ResetTranObj();
    g_TranObj.nCampaignCount = count;
    pc::clear_tones();
  }

  // One step of a screen: wait until the frame holds needle (visual order;
  // empty: the screen's first frame), type digits, press key (if any).
  struct Step {
    std::string needle;
    std::string digits;
    std::string key;
  };
  // Runs fn on a screen thread through the steps; its result. Its standard
  // output goes to out_.
  int RunSteps(const std::function<int()>& fn, const std::vector<Step>& steps) {
    int result = -99;
    ScreenThread run([&] {
      testing::internal::CaptureStdout();
      result = fn();
      out_ = testing::internal::GetCapturedStdout();
    });
    for (const Step& step : steps) {
      if (step.needle.empty()) {
        run.WaitShown();
      } else if (!WaitFrameText(step.needle, 3000)) {
        std::string shown;
        for (const FrameText& t : FrameTexts(FrameJson())) shown += " [" + t.text + "]";
        ADD_FAILURE() << "not shown: " << step.needle << "; the frame:" << shown;
        break;
      }
      TypeKeys(step.digits);
      if (!step.key.empty()) PressKey(step.key);
    }
    run.Join();
    return result;
  }

  // The PIN typed (or Esc when pin is empty), then key once needle (logical
  // text) is shown.
  int Run(const std::function<int()>& fn, const std::string& pin, const std::string& needle = "",
          const std::string& key = "") {
    std::vector<Step> steps = {{"GetPin_", pin, pin.empty() ? "esc" : "enter"}};
    if (!needle.empty()) steps.push_back({Visual(needle), "", key});
    return RunSteps(fn, steps);
  }

  static std::string Visual(const std::string& logical) { return ToVisualText(logical.c_str()); }

  ReceiptHome receipts_{10};
  std::string out_;
};

TEST_F(ClubScreensTest, a_line_that_is_no_campaign_is_refused_before_anything_is_asked) {
  Handover(Campaigns(9, "0000000"));
  ASSERT_EQ(g_TranObj.nCampaignCount, 6);
  for (int line : {7, 0, -1}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(KuzmirBalance(line), 22);
    EXPECT_EQ(KuzmirPurchase(line), 22);
    EXPECT_EQ(g_TranObj.TransType, TRANS_NONE);
    EXPECT_STREQ(g_TranObj.IsoFields.szPan, "");
  }
  EXPECT_FALSE(WaitFrameText("GetPin_", 1));
  EXPECT_TRUE(receipts_.Printouts().empty());
}

TEST_F(ClubScreensTest, the_balance_shows_the_result_code_the_record_holds_after_the_reset) {
  Handover(Campaigns(2, "00"));
  // The code has no terminator: what follows it in the record is not shown.
  memset(g_TranObj.r770, '9', 4);
  EXPECT_EQ(Run([] { return KuzmirBalance(2); }, "1234", "شماره خطا-3"), 0);
  EXPECT_TRUE(Shown("شماره خطا-3"));
  EXPECT_EQ(g_TranObj.TransType, TRANS_CLUB_BALANCE);
  EXPECT_EQ(g_TranObj.bVasHost, 1);
  EXPECT_EQ(g_TranObj.nCampaignIdx, 1);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, kPan);
  EXPECT_FALSE(Toned(2580, 300));
  EXPECT_TRUE(receipts_.Printouts().empty());
  EXPECT_EQ(out_.find(kPan), std::string::npos);

  // A cancelled PIN ends the screen with the entry's result.
  Handover(Campaigns(2, "00"));
  EXPECT_EQ(Run([] { return KuzmirBalance(1); }, ""), 22);
  EXPECT_FALSE(Shown("شماره خطا-3"));
}

TEST_F(ClubScreensTest, a_balance_of_00_beeps_shows_the_amount_and_prints_on_yes) {
  struct Case {
    const char* amount;
    const char* line;
    const char* key;
    int result;
    size_t printouts;
  } cases[] = {
      {"000000012000", "مبلغ 12,000 ریال", "enter", 0, 1},
      {"000000012000", "مبلغ 12,000 ریال", "esc", 0, 0},
      {"000000000000", "مبلغ 0 ریال", "enter", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " " + c.key);
    Handover(Campaigns(1, "0"));
    memcpy(g_TranObj.szResultCode, "00", 2);
    strcpy(g_TranObj.IsoFields.szAmount, c.amount);
    size_t before = receipts_.Printouts().size();
    EXPECT_EQ(Run([] { return KuzmirBalance(1); }, "1234", c.line, c.key), c.result);
    EXPECT_TRUE(Toned(2580, 300));
    EXPECT_EQ(receipts_.Printouts().size() - before, c.printouts);
    EXPECT_EQ(out_.find(kPan), std::string::npos);
  }
}

TEST_F(ClubScreensTest, the_purchase_pays_the_discounted_amount_and_prints_the_not_approved_receipt_it_holds) {
  Handover(Campaigns(2, "00"));
  size_t before = receipts_.Printouts().size();
  int result = RunSteps([] { return KuzmirPurchase(2); }, {{"", "100000", "enter"},
                                                           {Visual("90,000 ریال می باشد"), "", ""},
                                                           {Visual("آیا فرایند خرید را ادامه می دهید؟"), "", "enter"},
                                                           {"GetPin_", "1234", "enter"}});
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000090000");
  EXPECT_STREQ(g_TranObj.szOrigAmount, "100000");
  EXPECT_EQ(g_TranObj.TransType, TRANS_CLUB_PURCHASE);
  EXPECT_EQ(g_TranObj.bVasHost, 1);
  EXPECT_EQ(g_TranObj.nCampaignIdx, 1);
  EXPECT_STREQ(g_TranObj.IsoFields.szPan, kPan);
  EXPECT_EQ(receipts_.Printouts().size() - before, 1u) << "the not-approved receipt";
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 0);
  EXPECT_NE(out_.find("szTranAmt : 000000090000 , org:100000"), std::string::npos);
  EXPECT_EQ(out_.find(kPan), std::string::npos);
}

// (The question's title is drawn under its picture, which covers it.)
TEST_F(ClubScreensTest, the_question_names_the_amount_to_pay_in_the_campaigns_unit_and_a_no_ends_with_22) {
  struct Case {
    char kind;
    const char* percent;
    const char* text;
  } cases[] = {
      {'0', "10", "90,000 ریال می باشد"},  {'1', "10", "90,000 دلار می باشد"}, {'2', "10", "90,000 یورو می باشد"},
      {'4', "10", "90,000 تعداد می باشد"}, {'5', "10", "90,000 کوپن می باشد"}, {'6', "10", "90,000 کیلوگرم می باشد"},
      {'7', "10", "90,000 لیتر می باشد"},  {'3', "10", "90,000  می باشد"},     {'9', "10", "90,000  می باشد"},
      {'5', "150", "رایگان می باشد"},  // nothing to pay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + c.percent);
    Handover("1|F6FE95*1*" + std::string(1, c.kind) + "*" + c.percent + "*20000*5000*0*0*0*0|");
    EXPECT_EQ(RunSteps([] { return KuzmirPurchase(1); }, {{"", "100000", "enter"}, {Visual(c.text), "", "esc"}}), 22);
    EXPECT_FALSE(WaitFrameText("GetPin_", 1)) << "no PIN asked";
  }
  EXPECT_TRUE(receipts_.Printouts().empty());
}

TEST_F(ClubScreensTest, an_amount_refused_by_the_entry_ends_the_purchase_with_its_result) {
  struct Case {
    const char* digits;
    const char* key;
    int result;
    bool message;
  } cases[] = {{"05", "enter", 27, true}, {"123456789012", "enter", 72, true}, {"500", "esc", 25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    Handover(Campaigns(1, "0"));
    int result = -1;
    ScreenThread run([&] { result = KuzmirPurchase(1); });
    run.WaitShown();
    TypeKeys(c.digits);
    PressKey(c.key);
    EXPECT_EQ(WaitFrameText(Visual("مبلغ ورودی اشتباه است"), c.message ? 2000 : 300), c.message);
    run.Join();
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(WaitFrameText("GetPin_", 1));
  }
}

TEST_F(ClubScreensTest, an_approval_the_record_holds_shows_success_and_prints_on_the_back_key) {
  struct Case {
    const char* firstPrint;
    const char* secondPrint;
    const char* key;  // at the success screen; nullptr: none shown
    size_t printouts;
  } cases[] = {
      {"0", "0", "back", 1},
      {"0", "0", "esc", 0},
      {"0", "1", "back", 2},   // the merchant copy 3 s later (SECONDPRINTFAST)
      {"1", "0", nullptr, 1},  // printed at once, no success screen
  };
  Put("TERMINAL.SECONDPRINTFAST", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstPrint) + c.secondPrint + (c.key ? c.key : ""));
    Put("TERMINAL.FIRSTPRINT", c.firstPrint);
    Put("TERMINAL.SECONDPRINT", c.secondPrint);
    Handover(Campaigns(1, "0"));
    memcpy(g_TranObj.szResultCode, "00", 2);
    strcpy(g_TranObj.IsoFields.szMsgCode, "0210");
    size_t before = receipts_.Printouts().size();
    std::vector<Step> steps = {
        {"", "100000", "enter"}, {Visual("90,000 ریال می باشد"), "", "enter"}, {"GetPin_", "1234", "enter"}};
    if (c.key) steps.push_back({"Display_Ok.png", "", c.key});
    EXPECT_EQ(RunSteps([] { return KuzmirPurchase(1); }, steps), 0);
    EXPECT_EQ(receipts_.Printouts().size() - before, c.printouts);
    EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 0);
  }
}

}  // namespace
