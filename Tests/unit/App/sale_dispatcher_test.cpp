// The sale by identifier without the customer, on the in-process platform and
// a real store: the numbers that need nothing, the identifiers taken from the
// configuration or the market name, and the amount a bill sale takes from its
// payment identifier.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MessageScreens.h"
#include "SaleDispatcher.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "frame_items.h"
#include "screen_keys.h"

namespace {

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
}

// The record before a run: values a run that writes nothing leaves in place.
void PresetRecord() {
  ClearTranObjects();
  strcpy(g_TranObj.szSaleId, "KEEP");
  strcpy(g_TranObj.IsoFields.szAmount, "000000000777");
}

struct DispatcherRun {
  int result;
  std::string out;
  bool drew;  // a frame was published
};

DispatcherRun RunDispatcher() {
  unsigned long seq = FrameSeq();
  testing::internal::CaptureStdout();
  int result = GetSaleIdByAlgorithm();
  std::string out = testing::internal::GetCapturedStdout();
  return {result, out, FrameSeq() != seq};
}

TEST(SaleDispatcher, numbers_without_an_identifier_answer_one_and_ask_nothing) {
  ScreenHome screen;
  const char* numbers[] = {"13", "14", "15", "16", "19", "20", "21", "23", "24", "27", "30",
                           "34", "40", "43", "49", "55", "57", "99", "-1", "-5", "-9"};
  for (const char* n : numbers) {
    Put("SALE_ALGORITHM.NO", n);
    PresetRecord();
    DispatcherRun r = RunDispatcher();
    EXPECT_EQ(r.result, 1) << n;
    EXPECT_FALSE(r.drew) << n;
    EXPECT_EQ(r.out, "nID:" + std::to_string(atoi(n)) + " \n") << n;
    EXPECT_STREQ(g_TranObj.szSaleId, "KEEP") << n;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000000777") << n;
    EXPECT_EQ(g_TranObj.bVasHost, 0) << n;
  }
}

TEST(SaleDispatcher, identifiers_taken_from_the_configuration_or_the_market_name) {
  ScreenHome screen;
  const std::string long60(60, '6');
  const std::string market49 = "M" + std::string(47, 'm') + "Z";  // 49 characters
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> settings;
    int result;
    std::string saleId;
    int fixed, vas;
    std::string out;  // expected standard output after the "nID" line
  } cases[] = {
      {"8: DATA1 cut to 49",
       {{"SALE_ALGORITHM.NO", "8"}, {"SALE_ALGORITHM.DATA1", long60}, {"SALE_ALGORITHM.LENDATA1", "60"}},
       1,
       long60.substr(0, 49),
       0,
       0,
       "len :61 \nszFixSaleID :" + long60.substr(0, 49) + " \n"},
      {"8: no DATA1", {{"SALE_ALGORITHM.NO", "8"}}, 1, "", 0, 0, "len :1 \nszFixSaleID : \n"},
      {"9: the terminal identifier",
       {{"SALE_ALGORITHM.NO", "9"}, {"ACQS._1.HOST.TID", "87654321"}},
       1,
       "87654321",
       0,
       0,
       ""},
      {"46: a fixed identifier in DATA1",
       {{"SALE_ALGORITHM.NO", "46"}, {"SALE_ALGORITHM.DATA1", "FIX46"}},
       1,
       "FIX46",
       1,
       0,
       "szFixSaleID :FIX46 \n"},
      {"48: market mode 3 takes 45 characters",
       {{"SALE_ALGORITHM.NO", "48"}, {"MARKET.STATUS", "1"}, {"MARKET.FIXID", "1"}, {"MARKET.FIXAMOUNT", "0"}},
       1,
       market49.substr(0, 45),
       0,
       0,
       "nid:48 \n"},
      {"48: market mode 4 takes 45 characters",
       {{"SALE_ALGORITHM.NO", "48"}, {"MARKET.STATUS", "1"}, {"MARKET.FIXID", "1"}, {"MARKET.FIXAMOUNT", "1"}},
       1,
       market49.substr(0, 45),
       0,
       0,
       "nid:48 \n"},
      {"48: no market mode writes nothing",
       {{"SALE_ALGORITHM.NO", "48"}, {"MARKET.STATUS", "0"}},
       1,
       "KEEP",
       0,
       0,
       "nid:48 \n"},
      {"56: the whole market name, fixed", {{"SALE_ALGORITHM.NO", "56"}}, 1, market49, 1, 0, ""},
      {"38: an unknown bill kind",
       {{"SALE_ALGORITHM.NO", "38"}, {"SALE_ALGORITHM.DATA1", "9$1*2"}},
       0,
       "KEEP",
       0,
       1,
       ""},
      {"38: no bill kind", {{"SALE_ALGORITHM.NO", "38"}}, 0, "KEEP", 0, 1, ""},
  };
  for (const Case& c : cases) {
    for (const char* key : {"SALE_ALGORITHM.DATA1", "SALE_ALGORITHM.LENDATA1", "MARKET.STATUS"}) Put(key, "");
    for (const auto& [key, value] : c.settings) Put(key, value);
    PresetRecord();
    strcpy(g_TranObj.szMarketName, market49.c_str());
    DispatcherRun r = RunDispatcher();
    std::string no = c.settings[0].second;
    EXPECT_EQ(r.result, c.result) << c.name;
    EXPECT_FALSE(r.drew) << c.name;
    EXPECT_EQ(r.out, "nID:" + no + " \n" + c.out) << c.name;
    EXPECT_EQ(std::string(g_TranObj.szSaleId), c.saleId) << c.name;
    EXPECT_EQ(g_TranObj.bFixedSaleId, c.fixed) << c.name;
    EXPECT_EQ(g_TranObj.bVasHost, c.vas) << c.name;
    EXPECT_STREQ(g_TranObj.IsoFields.szAmount, "000000000777") << c.name;
  }
}

// A Farsi shop name is cut to whole characters: 24 two-byte letters (48 bytes)
// keep 22 of them (44 bytes), never half of the 23rd.
TEST(SaleDispatcher, market_name_identifier_is_cut_between_characters) {
  ScreenHome screen;
  std::string farsi;
  for (int i = 0; i < 24; ++i) farsi += "\u0645";
  const std::string kept = farsi.substr(0, 44);
  for (const char* fixAmount : {"0", "1"}) {
    Put("SALE_ALGORITHM.NO", "48");
    Put("MARKET.STATUS", "1");
    Put("MARKET.FIXID", "1");
    Put("MARKET.FIXAMOUNT", fixAmount);
    PresetRecord();
    strcpy(g_TranObj.szMarketName, farsi.c_str());
    DispatcherRun r = RunDispatcher();
    EXPECT_EQ(r.result, 1) << fixAmount;
    EXPECT_EQ(std::string(g_TranObj.szSaleId), kept) << fixAmount;
  }
  Put("MARKET.STATUS", "");
}

TEST(SaleDispatcher, bill_amount_from_the_payment_identifier_stays_within_eleven_digits) {
  struct Case {
    const char* payment;
    int thousands;
    const char* amount;  // null: refused, field 4 untouched
  } cases[] = {
      {"12345679026", 1, "000009026000"},
      {"12345679026", 0, "000000009026"},
      {"123456789012345", 1, "089012345000"},
      {"1234567890123456", 0, "000890123456"},
      {"1234567890123456", 1, nullptr},    // 12 significant digits
      {"123456789012345678", 1, nullptr},  // 14 digits
      {"123456789012345678", 0, "089012345678"},
      {"1234567000000009026", 1, "000009026000"},  // leading zeros are not significant
      {"12345670", 1, "000000000000"},
      {"1234567", 1, nullptr},  // fewer than 8 characters
      {"", 0, nullptr},
      {"12345679a26", 0, nullptr},
  };
  for (const Case& c : cases) {
    memset(g_TranObj.IsoFields.szAmount, 'x', sizeof g_TranObj.IsoFields.szAmount);
    int r = SetSaleAmountFromPayId(c.payment, c.thousands);
    std::string field(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount);
    if (c.amount == nullptr) {
      EXPECT_EQ(r, 0) << c.payment;
      EXPECT_EQ(field, std::string(sizeof g_TranObj.IsoFields.szAmount, 'x')) << c.payment;
    } else {
      EXPECT_EQ(r, 1) << c.payment;
      EXPECT_STREQ(g_TranObj.IsoFields.szAmount, c.amount) << c.payment << " thousands " << c.thousands;
    }
  }
}

}  // namespace
