// Card-number tests of the sale algorithms on a real store in a temporary home:
// the fixed prefixes, the club service's configured BINs (only under its
// algorithm, an empty entry matching nothing) and the BIN lists of the
// organisation data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MarketScreens.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace {

class MarketCardBins : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
    memset(&g_TranObj, 0, sizeof g_TranObj);
  }
  static void Put(const std::string& key, const std::string& v) {
    ASSERT_EQ(PutCfgData(key.c_str(), v.data(), static_cast<int>(v.size())), 0) << key;
  }
  static void Card(const char* pan) {
    snprintf(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan, "%s", pan);
  }
  TempHome home_{false};
};

TEST_F(MarketCardBins, fixed_prefixes) {
  struct Case {
    const char* pan;
    int p505801, sepah, p58921040;
  } cases[] = {
      {"5058011312345678", 1, 0, 0}, {"5058011412345678", 1, 0, 0},
      {"5058011512345678", 1, 0, 0}, {"5058011612345678", 0, 0, 0},
      {"5058011", 0, 0, 0},          {"5892106412345678", 0, 1, 0},
      {"5892106512345678", 0, 0, 0}, {"5892104012345678", 0, 0, 1},
      {"589210", 0, 0, 0},           {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Card(c.pan);
    EXPECT_EQ(IsCardPrefix505801(), c.p505801) << c.pan;
    EXPECT_EQ(IsSepahServiceCard(), c.sepah) << c.pan;
    EXPECT_EQ(IsCardPrefix58921040(), c.p58921040) << c.pan;
  }
}

TEST_F(MarketCardBins, club_bins_answer_only_under_the_club_algorithm) {
  Put("KUZMIR.COUNT", "3");
  Put("KUZMIR._1.CARDBIN", "603799");
  Put("KUZMIR._2.CARDBIN", "");  // an empty entry is no BIN: it matches no card
  Put("KUZMIR._3.CARDBIN", "6104");
  Put("KUZMIR._4.CARDBIN", "5892");  // beyond the count
  struct Case {
    const char* alg;
    const char* pan;
    int result;
  } cases[] = {
      {"49", "6037991234567890", 1},
      {"49", "6104331234567890", 1},
      {"49", "5892101234567890", 2},
      {"49", "6037981234567890", 2},
      {"49", "", 2},
      {"48", "6037991234567890", 0},
      {"", "6037991234567890", 0},
  };
  for (const Case& c : cases) {
    Put("SALE_ALGORITHM.NO", c.alg);
    Card(c.pan);
    EXPECT_EQ(CheckKuzmirCardBin(), c.result) << c.alg << " " << c.pan;
  }
  // Only empty entries: no card is a club card.
  Put("SALE_ALGORITHM.NO", "49");
  Put("KUZMIR.COUNT", "1");
  Put("KUZMIR._1.CARDBIN", "");
  Card("6037991234567890");
  EXPECT_EQ(CheckKuzmirCardBin(), 2);
  Put("KUZMIR.COUNT", "");
  EXPECT_EQ(CheckKuzmirCardBin(), 2);
}

TEST_F(MarketCardBins, bin_list_finds_the_first_entry_over_n_characters) {
  struct Case {
    const char* list;
    const char* pan;
    int n, index;
  } cases[] = {
      {"#2*603799*610433", "6104331234567890", 6, 2},
      {"#2*603799*610433", "6104331234567890", 4, 2},  // "6104" against the entries' first 4
      {"#2*603799*610433", "6037991234567890", 6, 1},
      {"#2*603799*610433", "6037981234567890", 6, -1},
      {"#2*603799*610433", "6037981234567890", 5, 1},
      {"#2*6104*610433", "6104331234567890", 6, 2},     // "6104" is shorter than the 6 compared
      {"#3*5892*5892*6104", "5892101234567890", 4, 1},  // first hit wins
      {"#1*603799*610433", "6104331234567890", 6, -1},  // entries past the count are not read
      {"#3*603799", "6037991234567890", 6, 1},          // fewer entries than counted
      {"#3**610433", "6104331234567890", 6, 2},         // an empty entry matches nothing
      {"#2*603799*610433", "6104331234567890", 0, -1},  // n outside 1-10
      {"#2*603799*610433", "6104331234567890", 11, -1},
      {"#2*603799*610433", "6104331234567890", -3, -1},
      {"#2*6104331234*6", "6104331234567890", 10, 1},
      {"#2*603799*610433", "61043", 6, -1},  // a card shorter than n
      {"^", "6104331234567890", 6, -1},
      {"", "6104331234567890", 6, -1},
      {"#x*610433", "6104331234567890", 6, -1},   // no count digit
      {"#12*610433", "6104331234567890", 6, -1},  // the count is one digit
  };
  for (const Case& c : cases) {
    Card(c.pan);
    EXPECT_EQ(FindCardBinInList(c.list, c.n), c.index) << c.list << " n=" << c.n << " " << c.pan;
  }
  EXPECT_EQ(FindCardBinInList(nullptr, 6), -1);
}

}  // namespace
