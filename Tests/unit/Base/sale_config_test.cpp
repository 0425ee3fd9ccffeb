// Sale algorithm and market settings on a real store in a temporary terminal
// home: the algorithm tests, the market mode, the extra-data flag of the
// transaction record and the "-1" result code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "SaleConfig.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Gives each test a temporary home with a device key, a freshly opened configuration store and a
// zeroed g_TranObj, in that order. The tests write settings with Put, call the function under test
// and compare its return value, its printed line or the bytes it left in g_TranObj. Store and
// record carry over from one table row to the next within a test, so each loop resets or rewrites
// what its rows depend on.
class SaleConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
    memset(&g_TranObj, 0, sizeof g_TranObj);
  }
  // The value is stored by length, without its terminator, so "" is passed with length 0. A failed
  // assertion leaves only this helper; the calling test runs on.
  static void Put(const char* key, const std::string& v) {
    ASSERT_EQ(PutCfgData(key, v.data(), static_cast<int>(v.size())), 0) << key;
  }
  TempHome home_{false};
};

TEST_F(SaleConfigTest, sale_algorithm_tests) {
  struct Case {
    const char* alg;
    const char* saleType;
    // "435" is expected to count as 43, so the match is not on the whole number.
    int is43, is56or46, is50, is53;
  } cases[] = {{"43", "1", 1, 0, 0, 0}, {"43", "0", 0, 0, 0, 0},  {"43", nullptr, 0, 0, 0, 0},
               {"56", "1", 0, 1, 0, 0}, {"46", "1", 0, 1, 0, 0},  {"50", "1", 0, 0, 1, 0},
               {"53", "1", 0, 0, 0, 1}, {"435", "1", 1, 0, 0, 0}, {"", "1", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Without a fresh store the row with no sale type would find the "0" of the row before it
    // instead of an absent setting. Removing a file that does not exist is no error.
    fs::remove("INTERNALCFG.XML");
    ReopenStore();
    Put("SALE_ALGORITHM.NO", c.alg);
    if (c.saleType) Put("SALE_TYPE.STATUS", c.saleType);
    EXPECT_EQ(IsSaleAlg43Active(), c.is43) << c.alg;
    EXPECT_EQ(IsSaleAlg56Or46(), c.is56or46) << c.alg;
    EXPECT_EQ(IsSaleAlg50(), c.is50) << c.alg;
    EXPECT_EQ(IsSaleAlg53(), c.is53) << c.alg;
  }
}

TEST_F(SaleConfigTest, market_mode_from_algorithm_and_market_settings) {
  struct Case {
    const char *alg, *status, *getCount, *fixId, *fixAmount;
    // With status "1", 48 gives 4 when both id and amount are fixed, 3 for the id alone and 5 for
    // the amount alone. A FIXID of "2" does not count as fixed, and a status of "2" gives 0 just
    // as "0" does.
    int mode;
  } cases[] = {
      {"47", "1", "1", "0", "0", 1}, {"47", "1", "0", "1", "1", 2}, {"48", "1", "0", "0", "1", 5},
      {"48", "1", "0", "1", "1", 4}, {"48", "1", "0", "1", "0", 3}, {"56", "1", "0", "1", "1", 6},
      {"56", "1", "0", "1", "0", 3}, {"56", "1", "0", "2", "1", 5}, {"47", "0", "1", "1", "1", 0},
      {"48", "2", "1", "1", "1", 0}, {"50", "1", "1", "1", "1", 0}, {"", "1", "1", "1", "1", 0},
  };
  for (const Case& c : cases) {
    // All five keys are written for every row, so no setting of the previous row survives and the
    // store need not be reopened.
    Put("SALE_ALGORITHM.NO", c.alg);
    Put("MARKET.STATUS", c.status);
    Put("MARKET.GETCOUNT", c.getCount);
    Put("MARKET.FIXID", c.fixId);
    Put("MARKET.FIXAMOUNT", c.fixAmount);
    testing::internal::CaptureStdout();
    const int mode = GetMarketMode();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mode, c.mode) << c.alg << " " << c.status << c.getCount << c.fixId << c.fixAmount;
    // The line is expected even when the mode is 0; an empty algorithm prints as "nid:0 \n".
    EXPECT_EQ(out, "nid:"s + std::to_string(atoi(c.alg)) + " \n");
  }
}

TEST_F(SaleConfigTest, extra_data_flag_of_the_record) {
  auto* rec = reinterpret_cast<uint8_t*>(&g_TranObj);
  struct Case {
    const char* name;
    const char* alg;
    // The 2733 mark and the refund each raise the flag under algorithm "0", but the 2490 mark does
    // so with 43 and not with 44.
    int mark2733, refund, mark2490;
    const char* saleId;
    int flag;
  } cases[] = {
      {"nothing set", "22", 0, 0, 0, "", 0},
      {"2733 set", "0", 1, 0, 0, "", 1},
      {"refund", "0", 0, 1, 0, "", 1},
      {"2490 with 43", "43", 0, 0, 1, "", 1},
      {"2490 with 44", "44", 0, 0, 1, "", 0},
      {"sale id with 22", "22", 0, 0, 0, "S1", 1},
      {"sale id with 38", "38", 0, 0, 0, "S1", 1},
      {"sale id with 28", "28", 0, 0, 0, "S1", 1},
      {"sale id with 52", "52", 0, 0, 0, "S1", 1},
      {"sale id with 11", "11", 0, 0, 0, "S1", 1},
      {"sale id with 54", "54", 0, 0, 0, "S1", 1},
      {"sale id with 23", "23", 0, 0, 0, "S1", 0},
      {"sale id with 43", "43", 0, 0, 0, "S1", 0},
  };
  for (const Case& c : cases) {
    memset(&g_TranObj, 0, sizeof g_TranObj);
    // A value that is neither 0 nor 1 shows that the function stores the flag in both outcomes; a
    // zeroed byte would hide a missing write of 0.
    rec[2806] = 0xAA;
    Put("SALE_ALGORITHM.NO", c.alg);
    rec[2733] = static_cast<uint8_t>(c.mark2733);
    g_TranObj.bRefund = static_cast<uint8_t>(c.refund);
    rec[2490] = static_cast<uint8_t>(c.mark2490);
    // No terminator is copied; the cleared record supplies the zero after "S1".
    memcpy(rec + 637, c.saleId, strlen(c.saleId));
    SetTranExtraDataFlag();
    EXPECT_EQ(rec[2806], c.flag) << c.name;
  }
}

TEST_F(SaleConfigTest, result_code_minus_one_has_no_terminator) {
  memset(g_TranObj.szResultCode, 'x', 2);
  auto* rec = reinterpret_cast<uint8_t*>(&g_TranObj);
  rec[770] = 'z';
  SetResultCodeMinusOne();
  // The explicit length is needed because the two characters are not followed by a terminator of
  // their own.
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "-1");
  EXPECT_EQ(rec[770], 'z');
}

}  // namespace
