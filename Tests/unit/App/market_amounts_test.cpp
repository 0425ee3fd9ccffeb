// The amount of a market sale on the in-process platform with a real store: a
// listed price is confirmed before it goes into field 4, a typed amount is not; an
// amount beginning with '0' (27), one of 12 significant digits (72: field 4 stays
// as it was) and a refusal (25) store nothing; one mode multiplies the amount by a
// typed count in 64 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MarketScreens.h"
#include "TranObj.h"
#include "market_steps.h"

namespace {

const char kKept[] = "000000000777";

void FreshRecord() {
  ClearTranObjects();
  ResetTranObj();
  strcpy(g_TranObj.IsoFields.szAmount, kKept);
}

void SetMarket(const std::vector<std::string>& prices, const std::vector<std::string>& shops) {
  Put("MARKET.COUNT_AMOUNT", std::to_string(prices.size()));
  Put("MARKET.COUNT_ID", std::to_string(shops.size()));
  for (size_t k = 0; k < prices.size(); ++k) Put("MARKET._" + std::to_string(k + 1) + ".AMOUNT", prices[k]);
  for (size_t k = 0; k < shops.size(); ++k) Put("MARKET._" + std::to_string(k + 1) + ".NAME", shops[k]);
}

const char kShops[] = "انتخاب شناسه";
const char kPrices[] = "انتخاب مبلغ";
const char kEntry[] = "مبلغ به ریال";

struct Case {
  const char* what;
  std::vector<ScreenStep> steps;
  int result;
  std::string amount, name;
};

TEST(MarketAmounts, shop_then_price_or_typed_amount) {
  ScreenHome screen;
  SetMarket({"50000", "1250000", "050000", "99999999999", "999999999999"}, {"فروشگاه یک", "فروشگاه دو"});
  Case cases[] = {
      {"a listed price, confirmed",
       {{kShops, {"2"}}, {kPrices, {"2"}}, {"مبلغ 1,250,000 ریال", {"enter"}}},
       0,
       "000001250000",
       "فروشگاه دو"},
      {"a listed price, not confirmed",
       {{kShops, {"1"}}, {kPrices, {"1"}}, {"مبلغ 50,000 ریال", {"esc"}}},
       25,
       kKept,
       "فروشگاه یک"},
      {"another shop: the amount is typed, not confirmed",
       {{kShops, {"3"}}, {kEntry, {"4500", "enter"}}},
       0,
       "000000004500",
       "سایر"},
      {"another price: typed",
       {{kShops, {"1"}}, {kPrices, {"down", "down", "down", "down", "down", "enter"}}, {kEntry, {"70", "enter"}}},
       0,
       "000000000070",
       "سایر"},
      {"the typed amount left", {{kShops, {"3"}}, {kEntry, {"esc"}}}, 25, kKept, "سایر"},
      {"a price beginning with 0", {{kShops, {"1"}}, {kPrices, {"3"}}}, 27, kKept, "فروشگاه یک"},
      {"11 significant digits",
       {{kShops, {"1"}}, {kPrices, {"4"}}, {"مبلغ 99,999,999,999 ریال", {"enter"}}},
       0,
       "099999999999",
       "فروشگاه یک"},
      {"12 significant digits",
       {{kShops, {"1"}},
        {kPrices, {"down", "down", "down", "down", "enter"}},
        {"مبلغ 999,999,999,999 ریال", {"enter"}}},
       72,
       kKept,
       "فروشگاه یک"},
      {"the shop list left", {{kShops, {"esc"}}}, 25, kKept, ""},
      {"the price list left", {{kShops, {"2"}}, {kPrices, {"esc"}}}, 25, kKept, "فروشگاه دو"},
  };
  for (const Case& c : cases) {
    FreshRecord();
    testing::internal::CaptureStdout();
    int result = RunSteps([] { return GetAmount_Market_Alg56(1); }, c.steps);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount.c_str()) << c.what;
    EXPECT_EQ(std::string(g_TranObj.szMarketName), c.name) << c.what;
    EXPECT_EQ(out.rfind(" GetAmount_Market_Alg56 ", 0), 0u) << out;
    if (c.result == 0) {
      std::string log = "amount:" + c.amount + " , g_TranObj.szMarketName:" + c.name + " \n";
      EXPECT_NE(out.find(log), std::string::npos) << c.what << "\n" << out;
    }
  }
}

TEST(MarketAmounts, market_name_amount_and_count) {
  ScreenHome screen;
  SetMarket({"50000", "99999999999", "0"}, {});
  Put("MARKET._1.NAME", "یک");
  Put("MARKET._2.NAME", "دو");
  Put("MARKET._3.NAME", "سه");
  const char* kList = "نام مارکت";
  const char* kCount = "تعداد  را وارد کنید";
  struct ModeCase {
    const char* what;
    int mode;
    std::vector<ScreenStep> steps;
    int result;
    std::string amount;
  } cases[] = {
      {"mode 4: the listed amount, confirmed", 4, {{kList, {"1"}}, {"مبلغ 50,000 ریال", {"enter"}}}, 0, "000000050000"},
      {"mode 1: times the count",
       1,
       {{kList, {"1"}}, {kCount, {"3", "enter"}}, {"مبلغ 150,000 ریال", {"enter"}}},
       0,
       "000000150000"},
      {"mode 1: 99,999,999,999 x 3 has 12 digits",
       1,
       {{kList, {"2"}}, {kCount, {"3", "enter"}}, {"مبلغ 299,999,999,997 ریال", {"enter"}}},
       72,
       kKept},
      {"mode 1: 99,999,999,999 x 999",
       1,
       {{kList, {"2"}}, {kCount, {"999", "enter"}}, {"مبلغ 99,899,999,999,001 ریال", {"enter"}}},
       72,
       kKept},
      {"mode 1: a count of 0", 1, {{kList, {"1"}}, {kCount, {"0", "enter"}}}, 27, kKept},
      {"mode 1: the count left", 1, {{kList, {"1"}}, {kCount, {"esc"}}}, 25, kKept},
      {"mode 1: a typed amount times the count",
       1,
       {{kList, {"4"}}, {kEntry, {"1200", "enter"}}, {kCount, {"12", "enter"}}},
       0,
       "000000014400"},
      {"mode 3: the amount is typed", 3, {{kList, {"1"}}, {kEntry, {"777", "enter"}}}, 0, "000000000777"},
      {"a listed 0", 4, {{kList, {"3"}}}, 27, kKept},
      {"the list left", 4, {{kList, {"esc"}}}, 25, kKept},
  };
  for (const ModeCase& c : cases) {
    FreshRecord();
    testing::internal::CaptureStdout();
    int result = RunSteps([&] { return GetMarketAmount(1, 0, c.mode, 1); }, c.steps);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount.c_str()) << c.what;
    std::string log = "bIsGetAmount:1 , bIsTip:0 , ret_Market:" + std::to_string(c.mode) + " \n";
    EXPECT_EQ(out.rfind(log, 0), 0u) << out;
  }
  // Nothing to ask.
  FreshRecord();
  unsigned long seq = FrameSeq();
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetMarketAmount(0, 1, 4, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bIsGetAmount:0 , bIsTip:1 , ret_Market:4 \n");
  EXPECT_EQ(FrameSeq(), seq);
  EXPECT_STREQ(g_TranObj.IsoFields.szAmount, kKept);
}

}  // namespace
