// The market data and lists on the in-process platform with a real store: the
// prices unpacked from the organisation data (bad data leaves the prices alone
// behind its message), the price and shop lists (at most ten entries, then
// "سایر"), the market name list that opens where it was left, the shop name kept
// within its field, and the sale identifier taken from the organisation data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MarketScreens.h"
#include "MessageScreens.h"
#include "TranObj.h"
#include "frame_items.h"
#include "market_steps.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Clears the record before a choice, so that a name or index asserted afterwards comes from that
// choice and not from the one before. It does not reset the line a list remembers, which is kept
// outside the record.
void FreshRecord() {
  ClearTranObjects();
  ResetTranObj();
}

TEST(MarketLists, market_data_is_stored_whole_or_not_at_all) {
  ScreenHome screen(20);
  struct Case {
    // A count, then that many prices, separated by '*'. The count must lie in 1 to 10 and a price
    // may have up to 12 digits, so ten prices ending in 999999999999 are accepted, while 11 prices
    // or a price of 13 digits are refused.
    std::string data;
    int result;
    std::string count;                // MARKET.COUNT_AMOUNT after
    std::vector<std::string> prices;  // MARKET._1.. after (stored ones)
  } cases[] = {
      {"3*50000*120000*300000", 1, "3", {"50000", "120000", "300000"}},
      {"10*1*2*3*4*5*6*7*8*9*999999999999", 1, "10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "999999999999"}},
      {"11*1*2*3*4*5*6*7*8*9*10*11", 0, "11", {}},
      {"2*1234567890123*5", 0, "2", {}},  // a price of 13 digits
      {"2*5000", 0, "2", {}},             // a price missing
      {"2*5000**", 0, "2", {}},           // an empty price
      {"2*50a0*7", 0, "2", {}},           // not an amount
      {"0*5", 0, "0", {}},
      {"-3*5", 0, "-3", {}},
      {"", 0, "0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    Put("SALE_ALGORITHM.DATA1", c.data);
    // Marks all ten prices, since bad data must store none of them: in "2*5000" the first price is
    // good, yet _1 must still read OLD because the second is missing. The count, in contrast, is
    // written even then.
    for (int k = 1; k <= 10; ++k) Put("MARKET._" + std::to_string(k) + ".AMOUNT", "OLD");
    testing::internal::CaptureStdout();
    // Good data shows no screen, so the step list is empty and RunSteps does not wait for a
    // drawing. For bad data the one step waits for the message and presses no key, so the run ends
    // when the message goes away by itself.
    int result =
        RunSteps(ManageMarketMenu, c.result == 1 ? std::vector<ScreenStep>{}
                                                 : std::vector<ScreenStep>{{"دیتای دریافتی دارای اشکال است", {}}});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Get("MARKET.COUNT_AMOUNT"), c.count);
    for (int k = 1; k <= 10; ++k) {
      // Entries past the accepted prices keep the mark: for "3*50000*120000*300000", _3 is 300000
      // and _4 is still OLD. For refused data the list is empty, so all ten must be OLD.
      std::string expected = k <= static_cast<int>(c.prices.size()) ? c.prices[k - 1] : "OLD";
      EXPECT_EQ(Get("MARKET._" + std::to_string(k) + ".AMOUNT"), expected) << k;
    }
    std::string log = "ManageMarketMenu DATA1:" + c.data + "   \nCOUNT_AMOUNT:" + c.count + "   \n";
    // Compares only the start, so later output does not matter. The log shows the stored count,
    // which is 0 for empty data.
    EXPECT_EQ(out.substr(0, log.size()), log);
    if (c.result == 0) {
      // The screen has ended by now, but the frame published last can still be read, and it must
      // be the message with its warning picture.
      Frame f = CurrentFrame();
      bool warning = false;
      for (const FrameItem& p : f.pictures()) warning |= p.file == MsgPicture(MSG_WARNING);
      EXPECT_TRUE(warning);
    }
  }
}

// Runs SelectMarketItem; amount and rows shown get what it handed back.
int ChooseItem(int withOther, int kind, const std::vector<std::string>& keys, std::string* amount,
               std::vector<std::string>* rows = nullptr) {
  char buf[24];
  // Leaves 23 'x' and a terminator, so that a buffer the list did not write to can be told from
  // one it cleared to "".
  memset(buf, 'x', sizeof buf);
  buf[23] = 0;
  // Any kind but 1 waits for the identifier title, so a kind that opens no list cannot go through
  // this helper; the test calls SelectMarketItem directly for that.
  const char* title = kind == 1 ? "انتخاب مبلغ" : "انتخاب شناسه";
  int result = -1000;
  ScreenThread run([&] { result = SelectMarketItem(buf, withOther, kind); });
  run.WaitShown();
  EXPECT_TRUE(WaitFrameText(Drawn(title))) << FrameJson();
  // Read before the keys are pressed, as a key may move or close the list.
  if (rows) *rows = ShownRows();
  for (const std::string& k : keys) PressKey(k);
  // The screen's thread writes buf and result, so they are read after it has ended.
  run.Join();
  *amount = buf;
  return result;
}

TEST(MarketLists, price_and_shop_lists) {
  ScreenHome screen;
  // Prices and shops share the MARKET._n entries but have a count each: with 3 and 2, entry 3 is a
  // line of the price list and not of the shop list.
  Put("MARKET.COUNT_AMOUNT", "3");
  Put("MARKET.COUNT_ID", "2");
  Put("MARKET._1.AMOUNT", "50000");
  Put("MARKET._2.AMOUNT", "1250000");
  Put("MARKET._3.AMOUNT", "300");
  Put("MARKET._1.NAME", "فروشگاه یک");
  Put("MARKET._2.NAME", "فروشگاه دو");
  std::string amount;
  std::vector<std::string> rows;

  FreshRecord();
  EXPECT_EQ(ChooseItem(1, 1, {"2"}, &amount, &rows), 0);
  EXPECT_EQ(rows, (std::vector<std::string>{ToVisualText("50,000 ریال"), ToVisualText("1,250,000 ریال"),
                                            ToVisualText("300 ریال"), ToVisualText("سایر")}));
  EXPECT_EQ(amount, "1250000");
  EXPECT_STREQ(g_TranObj.szMarketName, "");

  FreshRecord();
  testing::internal::CaptureStdout();
  EXPECT_EQ(ChooseItem(0, 2, {"2"}, &amount, &rows), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "market name:فروشگاه دو \n");
  EXPECT_EQ(rows, (std::vector<std::string>{ToVisualText("فروشگاه یک"), ToVisualText("فروشگاه دو")}));
  EXPECT_STREQ(g_TranObj.szMarketName, "فروشگاه دو");
  EXPECT_EQ(amount, std::string(23, 'x')) << "a shop leaves the amount alone";

  // "سایر": the name says so, the amount is cleared.
  FreshRecord();
  // With two shops, key 3 is the extra line that withOther adds. It returns 1 instead of 0, so a
  // caller can tell it from a listed entry.
  EXPECT_EQ(ChooseItem(1, 2, {"3"}, &amount), 1);
  EXPECT_STREQ(g_TranObj.szMarketName, "سایر");
  EXPECT_EQ(amount, "");

  // Leaving, or a kind that is no list.
  FreshRecord();
  EXPECT_EQ(ChooseItem(1, 1, {"esc"}, &amount), 22);
  EXPECT_EQ(amount, std::string(23, 'x'));
  char buf[24] = "keep";
  // Called without a thread or keys: kind 3 must return 22 by itself and leave the buffer as it
  // was.
  EXPECT_EQ(SelectMarketItem(buf, 1, 3), 22);
  EXPECT_STREQ(buf, "keep");
}

TEST(MarketLists, a_list_takes_at_most_ten_entries) {
  ScreenHome screen;
  Put("MARKET.COUNT_AMOUNT", "50");
  // Twelve prices are stored, so stopping at the tenth is due to the limit and not to missing
  // entries.
  for (int k = 1; k <= 12; ++k) Put("MARKET._" + std::to_string(k) + ".AMOUNT", std::to_string(k * 1000));
  std::vector<std::string> down(20, "down");
  std::string amount;
  FreshRecord();
  down.push_back("enter");
  EXPECT_EQ(ChooseItem(0, 1, down, &amount), 0);
  EXPECT_EQ(amount, "10000") << "the last line is the tenth price";
  FreshRecord();
  EXPECT_EQ(ChooseItem(1, 1, down, &amount), 1) << "then \"سایر\"";
  EXPECT_STREQ(g_TranObj.szMarketName, "سایر");
}

TEST(MarketLists, a_long_shop_name_stays_within_its_field) {
  ScreenHome screen;
  // 74 characters: 73 two-byte letters and a one-byte letter first (an odd cut).
  const std::string name = "a" + Repeat("ب", 73);
  // One byte a letter, so 74 bytes. Both names are kept to 49 bytes; in the mixed name that is the
  // "a" plus 24 two-byte letters (1 + 48), so the cut falls between two letters.
  const std::string latin = Repeat("m", 74);
  Put("MARKET.COUNT_ID", "2");
  Put("MARKET._1.NAME", name);
  Put("MARKET._2.NAME", latin);
  // For SelectMarketName at the end of the test, which takes its number of lines from COUNT_AMOUNT
  // even when it lists names.
  Put("MARKET.COUNT_AMOUNT", "1");
  Put("MARKET._1.AMOUNT", "50000");
  std::string amount;
  struct Case {
    const char* key;
    std::string kept;
  } cases[] = {{"1", name.substr(0, 49)}, {"2", latin.substr(0, 49)}};
  for (const Case& c : cases) {
    FreshRecord();
    // Set after the record is cleared; the choice must leave this 7 alone, which it would not if
    // the long name ran over into the field.
    g_TranObj.nShebaIdx = 7;
    EXPECT_EQ(ChooseItem(0, 2, {c.key}, &amount), 0);
    EXPECT_EQ(std::string(g_TranObj.szMarketName), c.kept) << c.key;
    EXPECT_EQ(g_TranObj.nCampaignIdx, -1) << c.key;
    EXPECT_EQ(g_TranObj.nShebaIdx, 7) << c.key;
    EXPECT_EQ(g_TranObj.nFuelLitres, 0) << c.key;
  }
  // The market name list keeps the whole line the same way.
  FreshRecord();
  Put("MARKET._1.NAME", name);
  char buf[24] = {0};
  int result = RunSteps([&] { return SelectMarketName(buf, 4, 0); }, {{"نام مارکت", {"1"}}});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::string(g_TranObj.szMarketName), name.substr(0, 49));
  EXPECT_EQ(g_TranObj.nCampaignIdx, -1);
}

TEST(MarketLists, market_name_list_opens_where_it_was_left) {
  ScreenHome screen;
  Put("MARKET.COUNT_AMOUNT", "3");
  Put("MARKET._1.NAME", "یک");
  Put("MARKET._2.NAME", "دو");
  Put("MARKET._3.NAME", "سه");
  Put("MARKET._1.AMOUNT", "1000");
  Put("MARKET._2.AMOUNT", "2000");
  Put("MARKET._3.AMOUNT", "3000");
  char buf[24];
  auto choose = [&](int mode, int withOther, std::vector<std::string> keys) {
    memset(buf, 'x', sizeof buf);
    buf[23] = 0;
    FreshRecord();
    return RunSteps([&] { return SelectMarketName(buf, mode, withOther); }, {{"نام مارکت", keys}});
  };
  struct Case {
    const char* what;
    int mode, withOther;
    std::vector<std::string> keys;
    // 0 when the line brings its amount, 1 when the amount is still to be typed (mode 3 or "سایر",
    // with an empty buffer), 22 when the list was left and the buffer not touched.
    int result;
    std::string amount, name;
  } cases[] = {
      {"line 3", 4, 0, {"3"}, 0, "3000", "سه"},
      {"Enter takes the line chosen last", 4, 0, {"enter"}, 0, "3000", "سه"},
      {"leaving", 4, 0, {"esc"}, 22, std::string(23, 'x'), ""},
      {"then it opens at line 1", 4, 0, {"enter"}, 0, "1000", "یک"},
      {"mode 3: the amount is typed", 3, 0, {"2"}, 1, "", "دو"},
      {"mode 5 lists the prices", 5, 0, {"2"}, 0, "2000", "2,000 ریال"},
      {"\"سایر\"", 4, 1, {"4"}, 1, "", "سایر"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose(c.mode, c.withOther, c.keys), c.result) << c.what;
    EXPECT_EQ(std::string(buf), c.amount) << c.what;
    EXPECT_EQ(std::string(g_TranObj.szMarketName), c.name) << c.what;
  }
}

TEST(MarketLists, sale_identifier_from_the_organisation_data) {
  ScreenHome screen;
  struct Case {
    // With "0" or an empty length no identifier is taken and STATUS becomes 1. Otherwise the
    // identifier ends at the first '*'. At 40 it comes from DATA1 alone; at 45 DATA2 is joined on,
    // so ABCDEFGHIJ and KLM*N give ABCDEFGHIJKLM.
    const char* fullLen;
    std::string data1, data2;
    std::string name, status, out;
  } cases[] = {
      {"0", "ID1*X", "", "OLD", "1", ""},
      {"", "ID1*X", "", "OLD", "1", ""},
      {"9", "ID1*X", "TAIL", "ID1", "0", "szTempID=ID1 \n"},
      {"40", "ABCDEFGHIJ", "KLM*N", "ABCDEFGHIJ", "0", "szTempID=ABCDEFGHIJ \n"},
      {"45", "ABCDEFGHIJ", "KLM*N", "ABCDEFGHIJKLM", "0", "szTempID=ABCDEFGHIJKLM \n"},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.FULLLEN", c.fullLen);
    Put("SALE_ALGORITHM.DATA1", c.data1);
    Put("SALE_ALGORITHM.DATA2", c.data2);
    Put("SALE_ID._1.NAME", "OLD");
    // Neither 0 nor 1, so the check proves that the status is written even when the name is left
    // alone.
    Put("SALE_ID._1.STATUS", "x");
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadSaleIdFromAlgData(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.fullLen;
    EXPECT_EQ(Get("SALE_ID._1.NAME"), c.name) << c.fullLen;
    EXPECT_EQ(Get("SALE_ID._1.STATUS"), c.status) << c.fullLen;
  }
}

}  // namespace
