// The sale identifiers of a terminal serving several merchants and the
// insurer's policies, in process on a real store: the table read from the
// organisation data (bad tables refused before anything is stored, a merchant
// sent back to the table refused), the keys stored for every merchant, each
// merchant algorithm's entry and check, and the insurer's kinds checked against
// its codes without touching the table they were reached through.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Calendar.h"
#include "OrgSaleScreens.h"
#include "SaleDispatcher.h"
#include "SaleIdChecks.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "config_store_support.h"
#include "frame_items.h"
#include "screen_keys.h"

namespace {

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
}

std::string Drawn(const std::string& text) { return "\"text\":\"" + std::string(ToVisualText(text.c_str())) + "\""; }

struct Step {
  std::string shows;
  std::string keys;  // "=DIGITS": typed, then Enter; else key names
};

// Runs screen with the steps; without steps it runs here and must show nothing.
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

void PresetRecord(int merchant, const char* amount = "000000000777") {
  ClearTranObjects();
  strcpy(g_TranObj.szSaleId, "KEEP");
  strcpy(g_TranObj.IsoFields.szAmount, amount);
  g_TranObj.nMerchantIndex = merchant;
}

const char* const kSalePrompt = "لطفا شناسه را وارد کنید";
const char* const kInsurer = "بیمه ملت";

// Keys choosing kind k of the insurer's six (the list shows four rows and opens
// at the kind chosen last): to the top, down to k, Enter.
std::string KindKeys(int k) {
  std::string keys = "up up up up up";
  for (int i = 1; i < k; i++) keys += " down";
  return keys + " enter";
}

TEST(OrgSaleMerchants, table_reader_takes_one_to_eight_merchants_with_numeric_algorithms) {
  struct Case {
    std::string data;
    int result;
    std::vector<std::pair<std::string, std::string>> merchants;  // algorithm, sale data
  } cases[] = {
      {"1*21$0*x", 1, {{"21", "x"}}},
      {"3*1*8*24$0*8302801112*CODE8", 1, {{"1", "8302801112"}, {"8", "CODE8"}, {"24", ""}}},
      {"8*0*1*2*3*4*5*6*7$0*a*b*c*d*e*f*g*h",
       1,
       {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}, {"4", "e"}, {"5", "f"}, {"6", "g"}, {"7", "h"}}},
      {"1*5", 1, {{"5", ""}}},                                                               // no sale data group
      {"1*123456789$0*12345678901234567890123", 1, {{"123456789", "1234567890123456789"}}},  // data cut to 19
      {"9*1*1*1*1*1*1*1*1*1$0", 0, {}},
      {"0$0", 0, {}},
      {"", 0, {}},
      {"x*1$0*a", 0, {}},
      {"1*22$0*x", 0, {}},       // sent back to this table
      {"2*5*022$0*a*b", 0, {}},  // 22 however written
      {"2*5$0*a*b", 0, {}},      // the second algorithm is missing
      {"1*$0*a", 0, {}},
      {"1*-1$0*a", 0, {}},
      {"1*1234567890$0*a", 0, {}},  // 10 digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    MultiMerchantTable t;
    ASSERT_EQ(ParseMultiMerchantData(c.data.c_str(), c.data.size() + 1, &t), c.result);
    if (c.result == 0) continue;
    ASSERT_EQ(t.count, static_cast<int>(c.merchants.size()));
    for (int k = 0; k < t.count; k++) {
      EXPECT_EQ(t.szAlg[k], c.merchants[k].first) << k;
      EXPECT_EQ(t.szData[k], c.merchants[k].second) << k;
    }
  }
  // No byte past the size given is read: "1*5" cut after its count has no algorithm.
  MultiMerchantTable t;
  EXPECT_EQ(ParseMultiMerchantData("1*5", 2, &t), 0);
  EXPECT_EQ(ParseMultiMerchantData(nullptr, 0, &t), 0);
}

TEST(OrgSaleMerchants, load_stores_every_merchant_and_runs_the_active_one) {
  ScreenHome screen;
  Put("ACQS._1.HOST.TID", "40871563");
  auto presetKeys = [] {
    for (int k = 1; k <= 8; k++) {
      Put(ConfigPath("MUlTIMERCHANT._%d.SALEID", k), "OLD");
      Put(ConfigPath("MUlTIMERCHANT._%d.SALEDATA", k), "OLD");
    }
  };
  struct Case {
    const char* name;
    std::string data1, data2, fullLen;
    int merchant;
    int result;
    const char* id;
    bool stored;
  } cases[] = {
      {"merchant 2: algorithm 8 takes its sale data", "3*9*8*0$0*D1*D2*D3", "", "18", 2, 1, "D2", true},
      {"merchant 1: algorithm 9 takes the terminal identifier", "3*9*8*0$0*D1*D2*D3", "", "18", 1, 1, "40871563", true},
      {"DATA2 goes on past 40", "2*9*8$0*AAAA", "*BBBB", "41", 2, 1, "BBBB", true},
      {"DATA2 is not read up to 40", "2*9*8$0*AAAA", "*BBBB", "40", 2, 1, "", true},
      {"no active merchant", "3*9*8*0$0*D1*D2*D3", "", "18", 0, 0, "KEEP", true},
      {"an active merchant outside the table", "3*9*8*0$0*D1*D2*D3", "", "18", 4, 0, "KEEP", true},
      {"an active merchant outside 1-8", "3*9*8*0$0*D1*D2*D3", "", "18", 9, 0, "KEEP", true},
      {"count 9 stores nothing", "9*9*9*9*9*9*9*9*9*9$0", "", "18", 1, 0, "KEEP", false},
      {"algorithm 22 stores nothing", "1*22$0*x", "", "8", 1, 0, "KEEP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presetKeys();
    Put("SALE_ALGORITHM.DATA1", c.data1);
    Put("SALE_ALGORITHM.DATA2", c.data2);
    Put("SALE_ALGORITHM.FULLLEN", c.fullLen);
    PresetRecord(c.merchant);
    EXPECT_EQ(RunSteps(LoadMultiMerchantSaleIds, {}), c.result);
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
    if (!c.stored) {
      for (int k = 1; k <= 8; k++) EXPECT_EQ(StoredValue(ConfigPath("MUlTIMERCHANT._%d.SALEID", k)), "OLD") << k;
      continue;
    }
    MultiMerchantTable t;
    std::string all = c.data1 + (atoi(c.fullLen.c_str()) > 40 ? c.data2 : "");
    ASSERT_EQ(ParseMultiMerchantData(all.c_str(), all.size() + 1, &t), 1);
    for (int k = 1; k <= 8; k++) {
      EXPECT_EQ(StoredValue(ConfigPath("MUlTIMERCHANT._%d.SALEID", k)), k <= t.count ? t.szAlg[k - 1] : "") << k;
      EXPECT_EQ(StoredValue(ConfigPath("MUlTIMERCHANT._%d.SALEDATA", k)), k <= t.count ? t.szData[k - 1] : "") << k;
    }
  }
}

TEST(OrgSaleMerchants, each_merchant_algorithm_asks_and_checks_its_identifier) {
  ScreenHome screen;
  Put("SALE_ALGORITHM.DATA1", "8302801112");
  struct Case {
    int algorithm;
    std::vector<Step> steps;
    int result;
    const char* id;
  } cases[] = {
      {0, {{kSalePrompt, "=123456789012345678"}}, 1, "123456789012345678"},
      {1, {{kSalePrompt, "=12345678909365002"}}, 1, "12345678909365002"},
      {1, {{kSalePrompt, "=12345678909365003"}}, 0, "12345678909365003"},  // typed text kept
      {2, {{kSalePrompt, "=12345678903"}}, 1, "12345678903"},
      {6, {{kSalePrompt, "=12345672"}}, 1, "12345672"},
      {6, {{kSalePrompt, "=12345673"}}, 0, "12345673"},
      {23, {{"لطفا کد ملی را وارد کنید", "=0010350829"}}, 1, "0010350829"},
      {0, {{kSalePrompt, "esc"}}, 0, "KEEP"},
      {15, {}, 1, "KEEP"},
      {25, {}, 1, "KEEP"},
      {22, {}, 0, "KEEP"},
      {-3, {}, 0, "KEEP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.algorithm);
    PresetRecord(1, "000000120000");
    EXPECT_EQ(RunSteps([&] { return GetSaleIdMultiMerchant(c.algorithm); }, c.steps), c.result);
    EXPECT_STREQ(g_TranObj.szSaleId, c.id);
  }
}

// The insurer's kinds 3 and 6 check the identifier against the insurer's own
// code; the multi-merchant table they were reached through stays as it was, so
// the next load reads it again. Kind 3 is also checked against its last day of
// validity: on a day before it the identifier passes, from the Persian year 1400
// on no identifier does.
TEST(OrgSaleMerchants, insurer_codes_go_to_the_check_and_leave_the_table) {
  ScreenHome screen;
  Put("SALE_ALGORITHM.DATA1", "1*21$0*x");
  Put("SALE_ALGORITHM.FULLLEN", "8");
  char date[9], time[7];
  GetDateTimeText(date, time);
  const std::string now = std::string(date + 2) + time;
  const char* valid = "12345678909365002";  // year digit 9, day 365; code 8302801112, amount 120000
  struct Case {
    const char* clock;  // YYMMDDhhmmss, or null for today
    int kind;
    int result;
  } cases[] = {
      {"190301100000", 3, 1},  // 1397/12/10
      {"190301100000", 6, 0},  // the group-card code makes another check value
      {nullptr, 3, 0},         // after 1399
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock ? c.clock : "today") + " kind " + std::to_string(c.kind));
    ASSERT_EQ(SetDateTimeText(c.clock ? c.clock : now.c_str()), 0);
    PresetRecord(1, "000000120000");
    int r = RunSteps(LoadMultiMerchantSaleIds, {{kInsurer, KindKeys(c.kind)}, {kSalePrompt, std::string("=") + valid}});
    EXPECT_EQ(r, c.result);
    EXPECT_STREQ(g_TranObj.szSaleId, valid);
    EXPECT_EQ(StoredValue("SALE_ALGORITHM.DATA1"), "1*21$0*x");
    EXPECT_EQ(StoredValue("MUlTIMERCHANT._1.SALEID"), "21");
  }
  ASSERT_EQ(SetDateTimeText(now.c_str()), 0);
  // Loaded again: still one merchant, the insurer.
  PresetRecord(1);
  EXPECT_EQ(RunSteps(LoadMultiMerchantSaleIds, {{kInsurer, "esc"}}), 0);
  EXPECT_EQ(StoredValue("MUlTIMERCHANT._2.SALEID"), "");
}

TEST(OrgSaleMerchants, insurer_other_kinds_take_the_insurers_own_check) {
  ScreenHome screen;
  // An identifier the insurer's check takes, and one it refuses.
  std::string good, bad;
  for (int n = 1000; n < 100000 && (good.empty() || bad.empty()); n++) {
    char text[40];
    snprintf(text, sizeof text, "%d", n);
    (CheckSaleIdAlg5(text) ? good : bad) = std::to_string(n);
  }
  ASSERT_FALSE(good.empty());
  for (int kind : {1, 2, 4, 5}) {
    SCOPED_TRACE(kind);
    for (const std::string& id : {good, bad}) {
      PresetRecord(1);
      int r = RunSteps(GetInsuranceSaleId, {{kInsurer, KindKeys(kind)}, {kSalePrompt, "=" + id}});
      char copy[40];
      strcpy(copy, id.c_str());
      EXPECT_EQ(r, id == good ? 1 : 0) << id;
      CheckSaleIdAlg5(copy);  // the form the check leaves the identifier in
      EXPECT_STREQ(g_TranObj.szSaleId, copy) << id;
    }
  }
  PresetRecord(1);
  EXPECT_EQ(RunSteps(GetInsuranceSaleId, {{kInsurer, "esc"}}), 0);
  EXPECT_STREQ(g_TranObj.szSaleId, "KEEP");
  PresetRecord(1);
  EXPECT_EQ(RunSteps(GetInsuranceSaleId, {{kInsurer, KindKeys(1)}, {kSalePrompt, "esc"}}), 0);
  EXPECT_STREQ(g_TranObj.szSaleId, "KEEP");
}

// Sale algorithm 22 is the table's load.
TEST(OrgSaleMerchants, dispatcher_number_22_loads_the_table) {
  ScreenHome screen;
  Put("SALE_ALGORITHM.NO", "22");
  Put("SALE_ALGORITHM.FULLLEN", "8");
  Put("SALE_ALGORITHM.DATA1", "2*0*8$0*A*B");
  PresetRecord(2);
  EXPECT_EQ(RunSteps(GetSaleIdByAlgorithm, {}), 1);
  EXPECT_STREQ(g_TranObj.szSaleId, "B");
  Put("SALE_ALGORITHM.DATA1", "1*22$0*x");
  PresetRecord(1);
  EXPECT_EQ(RunSteps(GetSaleIdByAlgorithm, {}), 0);
  EXPECT_STREQ(g_TranObj.szSaleId, "KEEP");
}

}  // namespace
