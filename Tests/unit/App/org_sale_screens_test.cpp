// The organisation screens made of lists and entries, in process on a real store
// and driven key by key: the religious payment's identifier, the dairy
// purchase's codes, the freeway toll from the organisation data and the guild's
// payment identifier; what each leaves in the record, what a left list or a
// refused entry leaves, the lists that open at the line chosen last, and the
// sale-by-identifier numbers that run them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MessageScreens.h"
#include "OrgSaleScreens.h"
#include "SaleDispatcher.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "screen_keys.h"

namespace {

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
}

std::string Drawn(const std::string& text) { return "\"text\":\"" + std::string(ToVisualText(text.c_str())) + "\""; }

// One screen of a run: wait until it shows `shows`, then the keys: "=DIGITS"
// types the digits and Enter, anything else is pressed key by key
// (whitespace-separated key names).
struct Step {
  std::string shows;
  std::string keys;
};

// Without steps the screen runs here and must show nothing.
int RunSteps(const std::function<int()>& screen, const std::vector<Step>& steps) {
  if (steps.empty()) {
    unsigned long seq = FrameSeq();
    int result = screen();
    EXPECT_EQ(FrameSeq(), seq) << "nothing shown";
    return result;
  }
  int result = -1000;
  ScreenThread t([&] { result = screen(); });
  t.WaitShown();
  for (const Step& s : steps) {
    EXPECT_TRUE(WaitFrameText(Drawn(s.shows))) << s.shows << "\n" << FrameJson();
    if (!s.keys.empty() && s.keys[0] == '=') {
      TypeKeys(s.keys.substr(1));
      PressKey("enter");
      continue;
    }
    std::istringstream keys(s.keys);
    for (std::string k; keys >> k;) PressKey(k);
  }
  t.Join();
  return result;
}

// The record before a run: what a run that writes nothing leaves.
void PresetRecord(int merchant = 0) {
  ClearTranObjects();
  strcpy(g_TranObj.szSaleId, "KEEP");
  strcpy(g_TranObj.szOrgSaleData, "KEEP");
  strcpy(g_TranObj.IsoFields.szAmount, "000000000777");
  g_TranObj.nMerchantIndex = merchant;
}

TEST(OrgSaleScreens, religious_identifier_of_merchant_terminal_and_kind) {
  ScreenHome screen;
  struct Case {
    int merchant;
    const char* tid;
    std::vector<Step> steps;
    int result;
    const char* id;
  } cases[] = {
      {3, "40871563", {}, 1, "3000408715631"},  // no list: line 1
      {1, "40871563", {{"فطریه", ""}, {"فطریه سادات", "2"}}, 1, "1000408715632"},
      {2, "40871563", {{"کفاره", ""}, {"کفاره عمد", "1"}}, 1, "2000408715631"},
      {7, "123456789012", {}, 1, "700012345678901"},  // the TID cut to 10 characters
      // Leaving the list gives no identifier.
      {1, "40871563", {{"فطریه عام", "esc"}}, 0, "KEEP"},
      {2, "40871563", {{"کفاره غیرعمد", "esc"}}, 0, "KEEP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merchant);
    Put("ACQS._1.HOST.TID", c.tid);
    PresetRecord(c.merchant);
    EXPECT_EQ(RunSteps(GetReligiousPaymentSaleId, c.steps), c.result);
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
  }
}

TEST(OrgSaleScreens, dairy_codes_are_kept_together_or_refused_with_a_message) {
  ScreenHome screen;
  const std::string d24(24, '9');
  PresetRecord();
  EXPECT_EQ(RunSteps(GetDairyPurchaseData, {{"لطفا کد مشتری را وارد کنید", "=" + d24},
                                            {"شماره فاکتور را وارد کنید", "=" + d24},
                                            {"کد تحویل دهنده را وارد کنید", "=" + d24}}),
            1);
  EXPECT_EQ(std::string(g_TranObj.szOrgSaleData), d24 + "|" + d24 + "|" + d24);
  EXPECT_TRUE(WaitFrameText(Drawn("خرید کاله"), 100)) << "every entry is titled";

  PresetRecord();
  EXPECT_EQ(RunSteps(GetDairyPurchaseData, {{"لطفا کد مشتری را وارد کنید", "=12"},
                                            {"شماره فاکتور را وارد کنید", "=345"},
                                            {"کد تحویل دهنده را وارد کنید", "=6"}}),
            1);
  EXPECT_STREQ(g_TranObj.szOrgSaleData, "12|345|6");

  // A cancelled entry: the error message, nothing kept.
  PresetRecord();
  testing::internal::CaptureStdout();
  int r = RunSteps(GetDairyPurchaseData, {{"لطفا کد مشتری را وارد کنید", "=12"}, {"شماره فاکتور را وارد کنید", "esc"}});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, 0);
  EXPECT_STREQ(g_TranObj.szOrgSaleData, "KEEP");
  EXPECT_NE(out.find("MsgType:3 "), std::string::npos) << out;
  Frame f = CurrentFrame();
  ASSERT_FALSE(f.pictures().empty());
  EXPECT_EQ(f.pictures().back().file, MsgPicture(MSG_ERROR));
  EXPECT_NE(f.find_text(ToVisualText("خطا در پردازش")), nullptr) << FrameJson();
}

TEST(OrgSaleScreens, toll_takes_the_configured_amount_of_the_class) {
  ScreenHome screen;
  struct Case {
    const char* data;
    const char* key;
    int result;
    const char* amount;
  } cases[] = {
      {"50000*120000*300000", "2", 1, "000000120000"},
      {"50000*120000*300000", "3", 1, "000000300000"},
      {"999999999999*1*2", "1", 1, "999999999999"},
      // No amount of 1 to 12 digits: refused, field 4 as it was.
      {"50000*120000", "3", 0, "000000000777"},
      {"50000**300000", "2", 0, "000000000777"},
      {"1234567890123*1*2", "1", 0, "000000000777"},
      {"50000*12a00*3", "2", 0, "000000000777"},
      {"", "1", 0, "000000000777"},
      {"50000*120000*300000", "esc", 0, "000000000777"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " / " + c.key);
    Put("SALE_ALGORITHM.DATA1", c.data);
    PresetRecord();
    EXPECT_EQ(RunSteps(GetFreewayTollAmount, {{"عوارض آزاد راه", ""}, {"اتوبوس", c.key}}), c.result);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount);
  }
  // The list opens at the class chosen last: Enter takes it again.
  Put("SALE_ALGORITHM.DATA1", "50000*120000*300000");
  PresetRecord();
  EXPECT_EQ(RunSteps(GetFreewayTollAmount, {{"وانت", "2"}}), 1);
  PresetRecord();
  EXPECT_EQ(RunSteps(GetFreewayTollAmount, {{"وانت", "enter"}}), 1);
  EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000120000");
}

TEST(OrgSaleScreens, guild_identifier_of_the_chosen_kind) {
  ScreenHome screen;
  struct Case {
    const char* data;
    const char* key;
    int result;
    const char* id;
  } cases[] = {
      {"1111*2222", "1", 1, "1111"}, {"1111*2222", "2", 1, "2222"},
      {"1111", "2", 0, "KEEP"},  // no identifier of that kind
      {"*2222", "1", 0, "KEEP"},     {"1111*2222", "esc", 0, "KEEP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " / " + c.key);
    Put("SALE_ALGORITHM.DATA1", c.data);
    PresetRecord();
    EXPECT_EQ(
        RunSteps(SelectGuildPaymentId, {{"نوع  شناسه را انتخاب کنید؟", ""}, {"شناسه پرداخت بازرسی اصناف", c.key}}),
        c.result);
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
  }
  Put("SALE_ALGORITHM.DATA1", "1111*2222");
  PresetRecord();
  EXPECT_EQ(RunSteps(SelectGuildPaymentId, {{"شناسه پرداخت اتاق اصناف", "2"}}), 1);
  PresetRecord();
  EXPECT_EQ(RunSteps(SelectGuildPaymentId, {{"شناسه پرداخت اتاق اصناف", "enter"}}), 1);
  EXPECT_STREQ(g_TranObj.szSaleId, "2222") << "opens at the kind chosen last";
}

TEST(OrgSaleScreens, bank_card_services_take_only_the_cards_they_serve) {
  ScreenHome screen;
  Put("ACQS._1.HOST.TID", "12345678");
  Put("SALE_ALGORITHM.DATA1", "87654321*000000000054321$11*22");
  const char* service = "5892106412345678";
  const char* other = "6037991234567890";
  struct Case {
    const char* pan;
    const char* key;
    int result;
    const char* out;
    int type;
    const char* store;
    const char* id;
    const char* amount;
    const char* tid;
    const char* mid;
  } cases[] = {
      {service, "1", 1, "Beh6 ", TRANS_PURCHASE_BY_ID, "فروشگاه نمونه", "12345678", "000000000777", "87654321",
       "000000000054321"},
      {other, "2", 1, "Beh5 ", 0, "فروشگاه نمونه", "KEEP", "000000000000", "", ""},
      // Refused cards: the message, nothing taken.
      {other, "1", 22, "Beh6 ", 0, "", "KEEP", "000000000777", "", ""},
      {service, "2", 22, "Beh5 ", 0, "", "KEEP", "000000000777", "", ""},
      {service, "esc", 0, "", 0, "", "KEEP", "000000000777", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pan) + " / " + c.key);
    PresetRecord();
    g_TranObj.AcqNo = 1;
    strcpy(g_TranObj.IsoFields.szPan, c.pan);
    testing::internal::CaptureStdout();
    int r = RunSteps(SelectSepahService, {{"نوع خدمات را انتخاب کنید", ""}, {"کالا گستر پارسیس", c.key}});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    EXPECT_EQ(g_TranObj.TransType, c.type);
    EXPECT_STREQ(g_TranObj.szStoreName, c.store);
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount);
    EXPECT_STREQ(g_TranObj.IsoFields.szTermId, c.tid);
    EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, c.mid);
    if (c.result == 22) {
      Frame f = CurrentFrame();
      ASSERT_FALSE(f.pictures().empty());
      EXPECT_EQ(f.pictures().back().file, MsgPicture(MSG_ERROR));
      EXPECT_NE(f.find_text(ToVisualText("کارت غیر مجاز")), nullptr) << FrameJson();
      EXPECT_NE(out.find("MsgType:3 "), std::string::npos) << out;
    }
  }
}

// The sale-by-identifier numbers of these screens run them and hand on their
// result: a screen that gathered nothing refuses the sale.
TEST(OrgSaleScreens, dispatcher_numbers_run_the_organisation_screens) {
  ScreenHome screen;
  Put("ACQS._1.HOST.TID", "40871563");
  Put("SALE_ALGORITHM.DATA1", "1111*2222");
  struct Case {
    const char* no;
    int merchant;
    std::vector<Step> steps;
    int result;
    const char* id;
    const char* org;
    int vas;
  } cases[] = {
      {"45", 3, {}, 1, "3000408715631", "KEEP", 0},
      {"45", 1, {{"فطریه", "esc"}}, 0, "KEEP", "KEEP", 0},
      {"26", 0, {{"شناسه پرداخت اتاق اصناف", "1"}}, 1, "1111", "KEEP", 0},
      {"26", 0, {{"شناسه پرداخت اتاق اصناف", "esc"}}, 0, "KEEP", "KEEP", 0},
      {"41",
       0,
       {{"لطفا کد مشتری را وارد کنید", "=1"},
        {"شماره فاکتور را وارد کنید", "=2"},
        {"کد تحویل دهنده را وارد کنید", "=3"}},
       1,
       "KEEP",
       "1|2|3",
       1},
      {"41", 0, {{"لطفا کد مشتری را وارد کنید", "esc"}}, 0, "KEEP", "KEEP", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    Put("SALE_ALGORITHM.NO", c.no);
    PresetRecord(c.merchant);
    EXPECT_EQ(RunSteps(GetSaleIdByAlgorithm, c.steps), c.result);
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
    EXPECT_STREQ(g_TranObj.szOrgSaleData, c.org);
    EXPECT_EQ(g_TranObj.bVasHost, c.vas);
  }
}

}  // namespace
