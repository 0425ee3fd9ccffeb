// The report merchant choice on the in-process platform: the list shows the
// enabled merchants only, the line chosen selects the entry behind it (its
// terminal and its name in the receipt header), a name is cut at a whole
// character, and no choice leaves everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReportMerchant.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "screen_keys.h"

namespace {

void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0);
}

std::string Get(const char* key) {
  char buf[256] = {0};
  GetCfgData(key, buf, sizeof buf);
  return buf;
}

struct Merchant {
  const char* name;
  int enabled;
  const char* tid;
};

void SetMerchants(int count, const std::vector<Merchant>& merchants) {
  Put("MUlTIMERCHANT.STATUS", "1");
  Put("MUlTIMERCHANT.COUNT", std::to_string(count));
  Put("MUlTIMERCHANT.ENABLE_INDEX", "1");
  for (size_t i = 0; i < merchants.size(); ++i) {
    std::string n = "MUlTIMERCHANT._" + std::to_string(i + 1);
    Put((n + ".NAME").c_str(), merchants[i].name);
    Put((n + ".STATUS").c_str(), merchants[i].enabled ? "1" : "0");
    Put((n + ".TID").c_str(), merchants[i].tid);
  }
}

// Runs the choice, presses keys once the list shows; its result. rows gets the
// list's item texts as shown.
int Choose(const std::vector<std::string>& keys, std::vector<std::string>* rows = nullptr) {
  int result = 99;
  ScreenThread run([&] { result = SelectReportMerchant(); });
  if (!keys.empty()) run.WaitShown();
  if (rows) {
    for (const FrameText& t : FrameTexts(FrameJson()))
      if (t.y > 40) rows->push_back(t.text);
  }
  for (const std::string& k : keys) PressKey(k);
  run.Join();
  return result;
}

TEST(ReportMerchant, the_line_chosen_selects_the_enabled_entry_behind_it) {
  ScreenHome screen;
  // Entry 1 and 3 disabled; COUNT is larger than the number enabled.
  SetMerchants(5, {{"فروشگاه یک", 0, "11111111"},
                   {"فروشگاه دو", 1, "22222222"},
                   {"فروشگاه سه", 0, "33333333"},
                   {"فروشگاه چهار", 1, "44444444"}});
  std::vector<std::string> rows;
  EXPECT_EQ(Choose({"2"}, &rows), 0);
  EXPECT_EQ(rows, (std::vector<std::string>{ToVisualText("فروشگاه دو"), ToVisualText("فروشگاه چهار")}));
  EXPECT_STREQ(m_szTerminal, "44444444");
  EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), "فروشگاه چهار");

  // The first line is the second entry when the first is disabled.
  EXPECT_EQ(Choose({"enter"}), 0);
  EXPECT_STREQ(m_szTerminal, "22222222");
  EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), "فروشگاه دو");
}

TEST(ReportMerchant, no_choice_returns_22_and_changes_nothing) {
  struct Case {
    const char* what;
    std::vector<Merchant> merchants;
    std::vector<std::string> keys;
  } cases[] = {
      {"none enabled", {{"فروشگاه یک", 0, "11111111"}, {"فروشگاه دو", 0, "22222222"}}, {}},
      {"Esc", {{"فروشگاه یک", 1, "11111111"}}, {"esc"}},
  };
  for (const Case& c : cases) {
    ScreenHome screen;
    SetMerchants(2, c.merchants);
    std::string ln1 = Get("RECEIPT.HEADER.LN1");
    strcpy(m_szTerminal, "99999999");
    EXPECT_EQ(Choose(c.keys), 22) << c.what;
    EXPECT_STREQ(m_szTerminal, "99999999") << c.what;
    EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), ln1) << c.what;
  }
}

TEST(ReportMerchant, a_long_name_is_stored_cut_to_whole_letters_within_40_bytes) {
  ScreenHome screen;
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "ب";  // 2 bytes a letter
  std::string terminalId = "123456789012";     // longer than the 10 characters kept
  SetMerchants(1, {{thirty.c_str(), 1, terminalId.c_str()}});
  EXPECT_EQ(Choose({"enter"}), 0);
  std::string stored = Get("RECEIPT.HEADER.LN1");
  EXPECT_EQ(stored, thirty.substr(0, 40)) << "20 whole letters";
  EXPECT_STREQ(m_szTerminal, "1234567890");

  // An odd cut falls inside a letter: it goes back to the letter before.
  std::string mixed = "a" + thirty;
  SetMerchants(1, {{mixed.c_str(), 1, "12345678"}});
  EXPECT_EQ(Choose({"enter"}), 0);
  EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), mixed.substr(0, 39));
}

}  // namespace
