// Installments on the in-process platform with a real store: the installment
// count chosen from the organisation data (or typed, at most 60), the identifier
// a count of 100 asks for, and the medicine installment plan, whose amounts must
// add up to field 4.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Calendar.h"
#include "InputScreens.h"
#include "MarketScreens.h"
#include "MessageScreens.h"
#include "ReportDrivers.h"
#include "TranObj.h"
#include "frame_items.h"
#include "market_steps.h"

namespace {

const char kList[] = "تعداد اقساط را انتخاب کنید";
const char kOther[] = "سایر اقساط";
const char kTyped[] = "لطفا تعداد قسط را وارد کنید";

void FreshRecord() {
  ClearTranObjects();
  ResetTranObj();
  strcpy(g_TranObj.szInstallment, "KEEP");
}

TEST(MarketInstallments, installment_count_from_the_list_or_typed) {
  ScreenHome screen;
  struct Case {
    const char* what;
    std::string data;
    std::vector<ScreenStep> steps;
    int result;
    std::string installment;
    std::vector<std::string> rows;  // the list's rows, when checked
  } cases[] = {
      {"one count: one line, no other", "1*6", {{kList, {"enter"}}}, 1, "6", {"6"}},
      {"three counts and the other line", "3*6*12*100", {{kList, {"2"}}}, 1, "12", {"6", "12", "100", kOther}},
      {"opens at the line chosen last", "3*6*12*100", {{kList, {"enter"}}}, 1, "12", {}},
      {"another count, typed", "3*6*12*100", {{kList, {"4"}}, {kTyped, {"24", "enter"}}}, 1, "24", {}},
      {"a typed count above 60", "3*6*12*100", {{kList, {"4"}}, {kTyped, {"61", "enter"}}}, 0, "KEEP", {}},
      {"a typed count of 0", "3*6*12*100", {{kList, {"4"}}, {kTyped, {"0", "enter"}}}, 0, "KEEP", {}},
      {"the typed count left", "3*6*12*100", {{kList, {"4"}}, {kTyped, {"esc"}}}, 0, "KEEP", {}},
      {"the list left", "2*6*12", {{kList, {"esc"}}}, 0, "KEEP", {}},
      {"no counts", "0*6", {}, 0, "KEEP", {}},
      {"a negative count", "-2*6*12", {}, 0, "KEEP", {}},
      {"no data", "", {}, 0, "KEEP", {}},
      {"more counts than configured", "3*6*12", {}, 0, "KEEP", {}},
      {"a count that is no number", "2*6*x", {}, 0, "KEEP", {}},
      {"above 12: the count itself", "13*1*2*3*4*5*6*7*8*9*10*11*12*13", {}, 13, "KEEP", {}},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.DATA1", c.data);
    FreshRecord();
    unsigned long seq = FrameSeq();
    std::vector<std::string> rows;
    int result = -1000;
    {
      ScreenThread run([&] { result = SelectInstallmentCount(); });
      if (!c.steps.empty()) run.WaitShown();
      for (size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_TRUE(WaitFrameText(Drawn(c.steps[i].shows))) << c.what << "\n" << FrameJson();
        if (i == 0) rows = ShownRows();
        for (const std::string& k : c.steps[i].keys) k.size() > 1 && isdigit(k[0]) ? TypeKeys(k) : PressKey(k);
      }
    }
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_STREQ(g_TranObj.szInstallment, c.installment.c_str()) << c.what;
    if (c.steps.empty()) {
      EXPECT_EQ(FrameSeq(), seq) << c.what << ": nothing shown";
    }
    if (!c.rows.empty()) {
      std::vector<std::string> drawn;
      for (const std::string& r : c.rows) drawn.push_back(ToVisualText(r.c_str()));
      EXPECT_EQ(rows, drawn) << c.what;
    }
  }
}

TEST(MarketInstallments, a_count_of_100_asks_the_installment_identifier) {
  ScreenHome screen;
  const char* kId = "لطفا شناسه را وارد کنید";
  struct Case {
    const char* count;
    std::vector<ScreenStep> steps;
    int result;
    std::string installment;
  } cases[] = {
      {"6", {}, 1, "6"},
      {"100", {{kId, {"123456789012345678", "enter"}}}, 1, "100|123456789012345678"},
      {"100", {{kId, {"esc"}}}, 0, "100"},
  };
  for (const Case& c : cases) {
    ClearTranObjects();
    ResetTranObj();
    strcpy(g_TranObj.szInstallment, c.count);
    EXPECT_EQ(RunSteps(GetInstallmentId, c.steps), c.result) << c.count;
    EXPECT_STREQ(g_TranObj.szInstallment, c.installment.c_str()) << c.count;
  }
}

// The steps of a plan: invoice, count, then amount and date (today, accepted
// as shown) of each installment.
std::vector<ScreenStep> PlanSteps(const std::string& invoice, const std::vector<std::string>& amounts) {
  std::vector<ScreenStep> steps = {{"شماره فاکتور", {invoice, "enter"}},
                                   {"تعداد اقساط", {std::to_string(amounts.size()), "enter"}}};
  for (size_t i = 0; i < amounts.size(); ++i) {
    std::string ordinal = PersianOrdinalName(static_cast<int>(i + 1));
    steps.push_back({"مبلغ قسط  " + ordinal, {amounts[i], "enter"}});
    steps.push_back({"تاریخ قسط  " + ordinal, {"enter"}});
  }
  return steps;
}

bool ShowsError(const char* title) {
  Frame f = CurrentFrame();
  bool picture = false;
  for (const FrameItem& p : f.pictures()) picture |= p.file == MsgPicture(MSG_ERROR);
  return picture && f.find_text(ToVisualText(title)) != nullptr &&
         f.find_text(ToVisualText("خطا در پردازش")) != nullptr;
}

TEST(MarketInstallments, medicine_plan_adds_up_to_the_amount) {
  ScreenHome screen;
  char day[3], month[3], year[5];
  GetTodayJalali(day, month, year);
  const std::string today = std::string(year) + "/" + month + "/" + day;

  struct Case {
    const char* what;
    const char* amount;
    std::vector<std::string> amounts;
    int result;
    const char* error;
  } cases[] = {
      {"the amounts add up", "000000002999", {"1000", "1000", "999"}, 1, nullptr},
      {"1000 + 1000 + 999 against 3000", "000000003000", {"1000", "1000", "999"}, 0, "جمع مبلغ نادرست"},
      {"twelve of 12 digits", "000000000000", std::vector<std::string>(12, "999999999999"), 0, "جمع مبلغ نادرست"},
  };
  for (const Case& c : cases) {
    ClearTranObjects();
    ResetTranObj();
    strcpy(g_TranObj.IsoFields.szAmount, c.amount);
    std::vector<ScreenStep> steps = PlanSteps("1234567890123456", c.amounts);
    if (c.error) steps.push_back({c.error, {}});
    int result = RunSteps(GetTalvekDarouPlan, steps);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(g_TranObj.bInstallmentPlan, c.result == 1 ? 1 : 0) << c.what;
    std::string plan = std::to_string(c.amounts.size()) + "|1234567890123456|";
    for (const std::string& a : c.amounts) plan += today + "," + a + "|";
    EXPECT_EQ(std::string(g_TranObj.szInstallment), plan) << c.what;
    ASSERT_EQ(g_Talvek_Darou.count, static_cast<int>(c.amounts.size())) << c.what;
    for (size_t i = 0; i < c.amounts.size(); ++i) {
      EXPECT_STREQ(g_Talvek_Darou.entries[i].szAmount, c.amounts[i].c_str()) << c.what << " " << i;
      EXPECT_EQ(std::string(g_Talvek_Darou.entries[i].szDate), today) << c.what << " " << i;
    }
  }
}

TEST(MarketInstallments, medicine_plan_refusals) {
  ScreenHome screen;
  char day[3], month[3], year[5];
  GetTodayJalali(day, month, year);
  const std::string today = std::string(year) + "/" + month + "/" + day;
  const char* kInvoice = "شماره فاکتور";
  const char* kCount = "تعداد اقساط";
  struct Case {
    const char* what;
    std::vector<ScreenStep> steps;
    int result;
    int count;                           // g_Talvek_Darou.count after
    std::string firstAmount, firstDate;  // its first entry after
  } cases[] = {
      {"a count above 12",
       {{kInvoice, {"77", "enter"}}, {kCount, {"13", "enter"}}, {"تعداد اقساط نامعتبر", {}}},
       -1,
       0,
       "",
       ""},
      {"the invoice left", {{kInvoice, {"esc"}}}, ENTRY_CANCEL, 0, "", ""},
      {"the count left", {{kInvoice, {"77", "enter"}}, {kCount, {"esc"}}}, ENTRY_CANCEL, 0, "", ""},
      {"the second amount left",
       {{kInvoice, {"77", "enter"}},
        {kCount, {"2", "enter"}},
        {"مبلغ قسط  اول", {"1500", "enter"}},
        {"تاریخ قسط  اول", {"enter"}},
        {"مبلغ قسط  دوم", {"esc"}},
        {"مبلغ نادرست", {}}},
       0,
       2,
       "1500",
       today},
      {"the first date left",
       {{kInvoice, {"77", "enter"}},
        {kCount, {"2", "enter"}},
        {"مبلغ قسط  اول", {"1500", "enter"}},
        {"تاریخ قسط  اول", {"esc"}},
        {"تاریخ نادرست", {}}},
       0,
       2,
       "1500",
       ""},
  };
  for (const Case& c : cases) {
    ClearTranObjects();
    ResetTranObj();
    strcpy(g_TranObj.IsoFields.szAmount, "000000001500");
    strcpy(g_TranObj.szInstallment, "KEEP");
    g_TranObj.bInstallmentPlan = 1;
    EXPECT_EQ(RunSteps(GetTalvekDarouPlan, c.steps), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_TRUE(ShowsError(c.steps.back().shows.c_str())) << c.what;
    }
    EXPECT_EQ(g_TranObj.bInstallmentPlan, 0) << c.what;
    EXPECT_STREQ(g_TranObj.szInstallment, "KEEP") << c.what;
    EXPECT_EQ(g_Talvek_Darou.count, c.count) << c.what;
    EXPECT_EQ(std::string(g_Talvek_Darou.entries[0].szAmount), c.firstAmount) << c.what;
    EXPECT_EQ(std::string(g_Talvek_Darou.entries[0].szDate), c.firstDate) << c.what;
  }
}

}  // namespace
