// The amount entries of the purchase variants in process, driven by real keys:
// the title each transaction gets (the campaign's title and discount line among
// them), what field 4, the tip, the typed and net amounts hold after each entry,
// the share discount in 64 bits with its refusals, and the configured question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AmountEntries.h"
#include "CampaignTable.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "screen_keys.h"

namespace {

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0);
}

// One step of a run: keys typed (digits) then a key pressed.
struct Step {
  std::string digits;
  std::string end;
};

// Runs fn on its own thread and plays the steps once it shows; frames gets the
// texts of each screen as the step starts (visual order).
template <typename Fn>
int RunScreen(Fn fn, const std::vector<Step>& steps, std::vector<std::vector<std::string>>* frames = nullptr) {
  int result = -99;
  ScreenThread t([&] { result = fn(); });
  if (!steps.empty()) t.WaitShown();
  for (const Step& s : steps) {
    if (frames) {
      std::vector<std::string> texts;
      for (const FrameText& f : FrameTexts(FrameJson())) texts.push_back(f.text);
      frames->push_back(texts);
    }
    TypeKeys(s.digits);
    PressKey(s.end);
  }
  t.Join();
  return result;
}

bool Has(const std::vector<std::string>& texts, const std::string& logical) {
  std::string shown = ToVisualText(logical.c_str());
  for (const std::string& t : texts)
    if (t == shown) return true;
  return false;
}

void FreshRecord() {
  ClearTranObjects();
  strcpy(g_TranObj.IsoFields.szAmount, "untouched");
}

void SetCampaign(char kind, const char* percent, const char* minimum, const char* maximum) {
  memset(_KuzmirCampaign, 0, sizeof _KuzmirCampaign);
  CampaignRecord& c = _KuzmirCampaign[1];
  strcpy(c.name, "campaign");
  c.kind = kind;
  strcpy(c.percent, percent);
  strcpy(c.minimum, minimum);
  strcpy(c.maximum, maximum);
  g_TranObj.nCampaignCount = 2;
  g_TranObj.nCampaignIdx = 1;
}

TEST(AmountEntries, purchase_title_follows_the_transaction_and_the_campaign) {
  ScreenHome home;
  struct Case {
    const char* what;
    int type;
    int qr;
    char kind;  // 0: no campaign set up
    const char *percent, *minimum, *maximum;
    const char* title;  // "" none drawn
    const char* line;
  } cases[] = {
      {"purchase", TRANS_PURCHASE, 0, 0, "", "", "", "خرید", "مبلغ به ریال"},
      {"by identifier", TRANS_PURCHASE_BY_ID, 1, 0, "", "", "", "خرید با شناسه", "مبلغ به ریال"},
      {"QR", TRANS_QR_PURCHASE, 1, 0, "", "", "", "خرید کیوآر کوزمیر", "مبلغ به ریال"},
      {"percent alone", TRANS_CLUB_PURCHASE, 0, '0', "10", "0", "0", "کمپین نقدی(مبلغ به ریال)",
       "10درصد تخفیف اعمال می گردد"},
      {"percent bounded", TRANS_CLUB_PURCHASE, 0, '1', "15", "5000", "20000", "کمپین نقدی(مبلغ به دلار)",
       "15 درصد تخفیف با شرایط"},
      {"fixed discount", TRANS_CLUB_PURCHASE, 0, '7', "0", "5000", "5000", "کمپین نقدی(مقدار به لیتر)",
       "تخفیف 5000 لیتر"},
      {"bounds apart", TRANS_CLUB_PURCHASE, 0, '4', "0", "1000", "2000", "کمپین نقدی(تعداد)",
       "تخفیف با شرایط اعمال می گردد"},
      {"no discount", TRANS_CLUB_PURCHASE, 0, '6', "0", "0", "0", "کمپین نقدی(مقدار به کیلوگرم)",
       "کمپین بدون تخفیف می باشد"},
      {"unit none", TRANS_CLUB_PURCHASE, 0, '3', "5", "0", "0", "", "5درصد تخفیف اعمال می گردد"},
      {"unknown unit", TRANS_CLUB_PURCHASE, 0, '9', "100", "0", "20000", "", "100 درصد تخفیف با شرایط"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRecord();
    if (c.kind) SetCampaign(c.kind, c.percent, c.minimum, c.maximum);
    g_TranObj.TransType = c.type;
    g_TranObj.bQrSale = static_cast<uint8_t>(c.qr);
    std::vector<std::vector<std::string>> frames;
    EXPECT_EQ(RunScreen([] { return GetPurchaseAmount(1, 0); }, {{"50000", "enter"}}, &frames), 0);
    ASSERT_EQ(frames.size(), 1u);
    if (c.title[0]) {
      EXPECT_TRUE(Has(frames[0], c.title));
    } else {
      for (const char* t : {"خرید", "کمپین نقدی(مبلغ به ریال)"}) EXPECT_FALSE(Has(frames[0], t));
    }
    EXPECT_TRUE(Has(frames[0], c.line));
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000050000");
  }
}

TEST(AmountEntries, a_campaign_index_outside_the_campaigns_received_reads_as_no_discount) {
  ScreenHome home;
  for (int idx : {-1, 2, 6, 1000}) {
    SCOPED_TRACE(idx);
    FreshRecord();
    SetCampaign('0', "10", "0", "0");
    g_TranObj.nCampaignIdx = idx;
    g_TranObj.TransType = TRANS_CLUB_PURCHASE;
    std::vector<std::vector<std::string>> frames;
    EXPECT_EQ(RunScreen([] { return GetPurchaseAmount(1, 0); }, {{"7", "enter"}}, &frames), 0);
    EXPECT_TRUE(Has(frames.at(0), "کمپین بدون تخفیف می باشد"));
  }
}

TEST(AmountEntries, amount_and_tip_are_summed_and_refused_before_anything_is_stored) {
  ScreenHome home;
  struct Case {
    const char* what;
    int tip;
    std::vector<Step> steps;
    int result;
    const char* field4;  // nullptr: left as it was
    const char* tipText;
  } cases[] = {
      {"amount", 0, {{"50000", "enter"}}, 0, "000000050000", ""},
      {"with tip", 1, {{"50000", "enter"}, {"2500", "enter"}}, 0, "000000052500", "2500"},
      {"tip left empty", 1, {{"50000", "enter"}, {"", "enter"}}, 0, "000000050000", ""},
      {"largest", 1, {{"99999999998", "enter"}, {"1", "enter"}}, 0, "099999999999", "1"},
      {"tip makes 12 digits", 1, {{"99999999999", "enter"}, {"1", "enter"}}, 72, nullptr, ""},
      {"12 digits", 0, {{"123456789012", "enter"}}, 72, nullptr, ""},
      {"sum of two 12 digits", 1, {{"999999999999", "enter"}, {"999999999999", "enter"}}, 72, nullptr, ""},
      {"leading zero", 0, {{"05", "enter"}}, 27, nullptr, ""},
      {"tip leading zero", 1, {{"500", "enter"}, {"07", "enter"}}, 27, nullptr, ""},
      {"cancelled", 1, {{"500", "esc"}}, 25, nullptr, ""},
      {"tip cancelled", 1, {{"500", "enter"}, {"10", "esc"}}, 25, nullptr, ""},
  };
  for (int older = 0; older < 2; ++older) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (older ? " (older entry)" : ""));
      FreshRecord();
      int tip = c.tip;
      std::vector<std::vector<std::string>> frames;
      int result = older ? RunScreen([tip] { return GetSaleAmountTip(1, tip); }, c.steps, &frames)
                         : RunScreen([tip] { return GetPurchaseAmount(1, tip); }, c.steps, &frames);
      EXPECT_EQ(result, c.result);
      EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.field4 ? c.field4 : "untouched");
      EXPECT_STREQ(g_TranObj.szTipAmount, c.tipText);
      if (frames.size() > 1) {
        EXPECT_TRUE(Has(frames[1], "انعام"));
      }
    }
  }
}

TEST(AmountEntries, older_entry_has_its_own_titles_and_no_shares) {
  ScreenHome home;
  Put("TASHIM.STATUS", "1");  // ignored by the older entry
  Put("TASHIM.COUNT", "1");
  Put("TASHIM._1.NAME", "سهم");
  Put("TASHIM._1.OVERAL_DISCOUNT", "1000");
  struct Case {
    int type;
    const char* title;
  } cases[] = {
      {TRANS_PURCHASE_BY_ID, "خرید با شناسه"}, {TRANS_PURCHASE, "* نیکوکاری *"}, {TRANS_CLUB_PURCHASE, "* نیکوکاری *"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FreshRecord();
    g_TranObj.TransType = c.type;
    std::vector<std::vector<std::string>> frames;
    EXPECT_EQ(RunScreen([] { return GetSaleAmountTip(1, 0); }, {{"100000", "enter"}}, &frames), 0);
    EXPECT_TRUE(Has(frames.at(0), c.title));
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000100000");
    EXPECT_EQ(g_TranObj.bTashim, 0);
  }
  // Nothing asked when ask is 0.
  FreshRecord();
  EXPECT_EQ(RunScreen([] { return GetSaleAmountTip(0, 1); }, {}), 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "untouched");
}

TEST(AmountEntries, only_yes_to_the_configured_question_goes_on) {
  struct Case {
    const char* setting;  // nullptr: absent
    const char* answer;   // "": not asked
    int result;
  } cases[] = {
      {nullptr, "", 0},
      {"NONE", "", 0},
      {"آیا ادامه می دهید؟", "enter", 0},
      {"آیا ادامه می دهید؟", "esc", 25},
  };
  for (int older = 0; older < 2; ++older) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.setting ? c.setting : "absent") + " " + c.answer + (older ? " older" : ""));
      ScreenHome home;
      if (c.setting) Put("TRANSACTION.CONFIRMATIONMSG.SALE", c.setting);
      FreshRecord();
      std::vector<Step> steps = {{"50000", "enter"}};
      if (c.answer[0]) steps.push_back({"", c.answer});
      std::vector<std::vector<std::string>> frames;
      int result = older ? RunScreen([] { return GetSaleAmountTip(1, 0); }, steps, &frames)
                         : RunScreen([] { return GetPurchaseAmount(1, 0); }, steps, &frames);
      EXPECT_EQ(result, c.result);
      if (c.answer[0]) {
        EXPECT_TRUE(Has(frames.at(1), c.setting));
      }
      EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000050000");
    }
  }
  // No answer in time is no yes either.
  ScreenHome fast(20);
  Put("TRANSACTION.CONFIRMATIONMSG.SALE", "آیا ادامه می دهید؟");
  FreshRecord();
  int result = -99;
  {
    ScreenThread t([&] { result = GetPurchaseAmount(1, 0); });
    t.WaitShown();
    TypeKeys("50000");
    PressKey("enter");
  }
  EXPECT_EQ(result, 25);
}

TEST(AmountEntries, share_discounts_are_taken_in_64_bits_and_refused_out_of_range) {
  ScreenHome home;
  Put("TASHIM.STATUS", "1");
  Put("TASHIM.COUNT", "2");
  Put("TASHIM._1.NAME", "سهم یک");
  Put("TASHIM._2.NAME", "سهم دو");
  struct Case {
    const char* amount;
    const char* overall;   // nullptr: absent
    const char* merchant;  // nullptr: absent
    int result;
    const char* field4;  // nullptr: left as it was
    const char* typed;
    const char* net;
  } cases[] = {
      {"100000", "1000", nullptr, 0, "000000090000", "000000100000", "000000090000"},
      {"9999999999", "1000", nullptr, 0, "008999999999", "009999999999", "008999999999"},
      {"99999999999", "1000", "500", 0, "089999999999", "099999999999", "085000000000"},
      {"100000", "1000", "500", 0, "000000090000", "000000100000", "000000085000"},
      {"100000", nullptr, nullptr, 0, "000000100000", "000000100000", "000000100000"},
      {"100000", "0", "10000", 0, "000000100000", "000000100000", "000000000000"},
      {"100000", "10000", "0", 0, "000000000000", "000000100000", "000000000000"},
      {"3", "3333", nullptr, 0, "000000000002", "000000000003", "000000000002"},  // truncated
      {"100000", "10001", nullptr, 22, nullptr, "", ""},
      {"100000", "-5", nullptr, 22, nullptr, "", ""},
      {"100000", "1000", "10001", 22, nullptr, "", ""},
      {"100000", "1000x", nullptr, 22, nullptr, "", ""},
      {"100000", "1000", "9500", 22, nullptr, "", ""},  // the merchant would net less than nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " " + (c.overall ? c.overall : "-") + " " + (c.merchant ? c.merchant : "-"));
    Put("TASHIM._2.OVERAL_DISCOUNT", c.overall ? c.overall : "");
    Put("TASHIM._2.MERCHANT_DISCOUNT", c.merchant ? c.merchant : "");
    FreshRecord();
    EXPECT_EQ(RunScreen([] { return GetPurchaseAmount(1, 0); }, {{"", "2"}, {c.amount, "enter"}}), c.result);
    EXPECT_EQ(g_TranObj.nTashimIdx, 2);
    EXPECT_EQ(g_TranObj.bTashim, 1);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.field4 ? c.field4 : "untouched");
    EXPECT_STREQ(g_TranObj.szTypedAmount, c.typed);
    EXPECT_STREQ(g_TranObj.szNetAmount, c.net);
  }
}

TEST(AmountEntries, shares_are_chosen_before_the_amount_even_when_it_is_not_asked) {
  ScreenHome home;
  Put("TASHIM.STATUS", "1");
  Put("TASHIM.COUNT", "1");
  Put("TASHIM._1.NAME", "سهم یک");
  FreshRecord();
  std::vector<std::vector<std::string>> frames;
  EXPECT_EQ(RunScreen([] { return GetPurchaseAmount(0, 0); }, {{"", "1"}}, &frames), 0);
  EXPECT_TRUE(Has(frames.at(0), "نام فروشگاه"));
  EXPECT_EQ(g_TranObj.bTashim, 1);
  EXPECT_EQ(g_TranObj.nTashimIdx, 1);
  EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "untouched");

  // Leaving the list cancels the purchase.
  FreshRecord();
  EXPECT_EQ(RunScreen([] { return GetPurchaseAmount(1, 0); }, {{"", "esc"}}), 25);
  EXPECT_EQ(g_TranObj.bTashim, 0);
}

TEST(AmountEntries, iranian_amount_is_nine_digits_padded_to_ten) {
  ScreenHome home;
  struct Case {
    std::vector<Step> steps;
    uint8_t result;
    const char* dst;
  } cases[] = {
      {{{"1", "enter"}}, 0, "0000000001"},
      {{{"123456789", "enter"}}, 0, "0123456789"},
      {{{"1234567890", "enter"}}, 0, "0123456789"},  // the tenth digit is not taken
      {{{"05", "enter"}}, static_cast<uint8_t>(-3), "untouched"},
      {{{"5", "esc"}}, static_cast<uint8_t>(-3), "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps[0].digits);
    char dst[IRANIAN_AMOUNT_SIZE] = "untouched";
    std::vector<std::vector<std::string>> frames;
    EXPECT_EQ(RunScreen([&] { return static_cast<int>(GetIranianPurchaseAmount(dst)); }, c.steps, &frames), c.result);
    EXPECT_STREQ(dst, c.dst);
    EXPECT_TRUE(Has(frames.at(0), "خرید ایرانی"));
    EXPECT_TRUE(Has(frames.at(0), "مبلغ به ریال"));
  }
}

}  // namespace
