// Amounts that depend on the card's BIN, on the in-process platform with a real
// store: the price list whose prices differ for the cards of a BIN list, and the
// percent discount for those cards, in 64 bits. Bad data (a pair count outside
// 1-7, an amount absent or not 1-12 digits, a percent outside 0-100) changes
// nothing in field 4.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MarketScreens.h"
#include "TranObj.h"
#include "market_steps.h"

namespace {

const char kKept[] = "000000000777";
const char kInList[] = "6104331234567890";
const char kNotInList[] = "5892101234567890";
const char kTitle[] = "مبلغ را انتخاب کنید";

void FreshRecord(const char* pan, const char* amount) {
  ClearTranObjects();
  ResetTranObj();
  strcpy(g_TranObj.IsoFields.szPan, pan);
  strcpy(g_TranObj.IsoFields.szAmount, amount);
}

TEST(MarketBinAmounts, the_card_chooses_the_price_list) {
  ScreenHome screen;
  const std::string amounts = "6$2*10000*20000*30000*40000$";
  struct Case {
    const char* what;
    std::string data;
    const char* pan;
    std::vector<std::string> keys;
    int result;
    std::string amount;
    std::vector<std::string> rows;
  } cases[] = {
      {"a card of the list: the even items",
       amounts + "#2*603799*610433",
       kInList,
       {"2"},
       1,
       "000000040000",
       {"20,000 ریال", "40,000 ریال"}},
      {"another card: the odd items",
       amounts + "#2*603799*610433",
       kNotInList,
       {"1"},
       1,
       "000000010000",
       {"10,000 ریال", "30,000 ریال"}},
      {"opens at the line chosen last", amounts + "#2*603799*610433", kNotInList, {"enter"}, 1, "000000010000", {}},
      {"no list: the even items", amounts + "^", kNotInList, {"2"}, 1, "000000040000", {}},
      {"compared over 4 digits", "4$1*1*2$#2*603799*6104", kInList, {"enter"}, 1, "000000000002", {}},
      {"left", amounts + "^", kInList, {"esc"}, 0, kKept, {}},
      {"a 12-digit amount", "6$1*1*999999999999$^", kInList, {"enter"}, 1, "999999999999", {}},
      // Bad data: nothing shown, field 4 unchanged.
      {"no pairs", "6$0*1*2$^", kInList, {}, 0, kKept, {}},
      {"eight pairs", "6$8*1*2*3*4*5*6*7*8*9*10*11*12*13*14*15*16$^", kInList, {}, 0, kKept, {}},
      {"a negative count", "6$-1*1*2$^", kInList, {}, 0, kKept, {}},
      {"an amount absent", "6$2*1*2*3$^", kInList, {}, 0, kKept, {}},
      {"an amount of 13 digits", "6$1*1*1234567890123$^", kInList, {}, 0, kKept, {}},
      {"an empty amount", "6$1*1*$^", kInList, {}, 0, kKept, {}},
      {"an amount that is no number", "6$1*1*12a$^", kInList, {}, 0, kKept, {}},
      {"no BIN list group", "6$1*1*2", kInList, {}, 0, kKept, {}},
      {"no data", "", kInList, {}, 0, kKept, {}},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.DATA1", c.data);
    FreshRecord(c.pan, kKept);
    unsigned long seq = FrameSeq();
    std::vector<std::string> rows;
    int result = -1000;
    {
      ScreenThread run([&] { result = SelectAmountByCardBin(); });
      if (!c.keys.empty()) {
        run.WaitShown();
        EXPECT_TRUE(WaitFrameText(Drawn(kTitle))) << c.what;
        rows = ShownRows();
        for (const std::string& k : c.keys) PressKey(k);
      }
    }
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount.c_str()) << c.what;
    if (c.keys.empty()) {
      EXPECT_EQ(FrameSeq(), seq) << c.what << ": nothing shown";
    }
    if (!c.rows.empty()) {
      std::vector<std::string> drawn;
      for (const std::string& r : c.rows) drawn.push_back(ToVisualText(r.c_str()));
      EXPECT_EQ(rows, drawn) << c.what;
    }
  }
}

TEST(MarketBinAmounts, discount_for_the_cards_of_the_list) {
  ScreenHome screen;
  const std::string list = "$#2*603799*610433";
  struct Case {
    const char* what;
    std::string data;
    const char* pan;
    const char* amount;
    int result;
    std::string after;
  } cases[] = {
      {"10% of 67890", "6$10" + list, kInList, "000000067890", 1, "000000061110"},
      {"no list", "6$10$^", kNotInList, "000000067890", 1, "000000061110"},
      {"a card not in the list", "6$10" + list, kNotInList, "000000067890", 0, "000000067890"},
      {"0%", "6$0$^", kInList, "000000067890", 1, "000000067890"},
      {"100% keeps what the division leaves", "6$100$^", kInList, "000000067890", 1, "000000000090"},
      {"12 digits in 64 bits", "6$10$^", kInList, "999999999999", 1, "900000000009"},
      {"an empty amount reads as 0", "6$10$^", kInList, "", 1, "000000000000"},
      {"150%", "6$150$^", kInList, "000000067890", 0, "000000067890"},
      {"-5%", "6$-5$^", kInList, "000000067890", 0, "000000067890"},
      {"no percent", "6$$^", kInList, "000000067890", 0, "000000067890"},
      {"a percent that is no number", "6$1x$^", kInList, "000000067890", 0, "000000067890"},
      {"an amount that is no number", "6$10$^", kInList, "0000000678x0", 0, "0000000678x0"},
      {"no BIN list group", "6$10", kInList, "000000067890", 0, "000000067890"},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.DATA1", c.data);
    FreshRecord(c.pan, c.amount);
    EXPECT_EQ(ApplyCardBinDiscount(), c.result) << c.what;
    EXPECT_EQ(std::string(g_TranObj.IsoFields.szAmount), c.after) << c.what;
    EXPECT_EQ(std::string(g_TranObj.szOrigAmount), c.amount) << c.what;
  }
}

}  // namespace
