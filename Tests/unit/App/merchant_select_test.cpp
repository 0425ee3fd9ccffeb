// The choosers of the purchase variants in process, driven by real keys: the
// share list and its remembered line, the fixed sale identifiers (one line past
// the count, empty names refused, names cut at whole letters), the active
// merchant account and the partner merchant's confirmation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MerchantSelect.h"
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

// Runs fn, presses keys once it shows; texts gets the first screen's texts.
template <typename Fn>
int RunScreen(Fn fn, const std::vector<std::string>& keys, std::vector<std::string>* texts = nullptr) {
  int result = -99;
  ScreenThread t([&] { result = fn(); });
  t.WaitShown();
  if (texts)
    for (const FrameText& f : FrameTexts(FrameJson())) texts->push_back(f.text);
  for (const std::string& k : keys) PressKey(k);
  t.Join();
  return result;
}

bool Has(const std::vector<std::string>& texts, const std::string& logical) {
  std::string shown = ToVisualText(logical.c_str());
  for (const std::string& t : texts)
    if (t == shown) return true;
  return false;
}

std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "ب";  // 2 bytes a letter
  return s;
}

TEST(MerchantSelect, share_list_remembers_its_line_and_refuses_lines_above_five) {
  ScreenHome home;
  Put("TASHIM.COUNT", "6");
  for (int n = 1; n <= 6; ++n) Put(ConfigPath("TASHIM._%d.NAME", n), "سهم " + std::to_string(n));
  struct Step {
    const char* algorithm;
    std::vector<std::string> keys;
    int result;
    int index;  // nTashimIdx after the step
  } steps[] = {
      {"0", {"3"}, 0, 3},
      {"0", {"enter"}, 0, 3},                                           // the last line is preselected
      {"52", {"enter"}, 0, 4},                                          // one past the line under algorithm 52
      {"0", {"down", "down", "down", "down", "down", "enter"}, 22, 0},  // line 6: only 1 to 5 can be chosen
      {"0", {"enter"}, 0, 1},                                           // back to line 1 after no choice
      {"0", {"2"}, 0, 2},
      {"0", {"esc"}, 22, 0},
      {"0", {"enter"}, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys.back() + " alg " + s.algorithm);
    Put("SALE_ALGORITHM.NO", s.algorithm);
    ClearTranObjects();
    std::vector<std::string> texts;
    EXPECT_EQ(RunScreen([] { return SelectTashimShare(); }, s.keys, &texts), s.result);
    EXPECT_EQ(g_TranObj.nTashimIdx, s.index);
    EXPECT_TRUE(Has(texts, "نام فروشگاه"));
  }
}

TEST(MerchantSelect, fixed_sale_identifier_lists_one_line_past_the_count) {
  ScreenHome home;
  Put("SALE_ID.COUNT", "2");
  Put("SALE_ID._1.NAME", "شناسه یک");
  Put("SALE_ID._2.NAME", "a" + Letters(30));
  struct Case {
    const char* what;
    const char* third;  // SALE_ID._3.NAME, nullptr absent
    std::vector<std::string> keys;
    int result;
    std::string dst;
  } cases[] = {
      {"first", nullptr, {"1"}, 0, "شناسه یک"},
      {"cut to whole letters within 18 bytes", nullptr, {"2"}, 0, "a" + Letters(8)},
      {"line past the count, empty", nullptr, {"3"}, 22, "untouched"},
      {"line past the count, configured", "شناسه سه", {"3"}, 0, "شناسه سه"},
      {"left", nullptr, {"esc"}, 22, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("SALE_ID._3.NAME", c.third ? c.third : "");
    char dst[SALE_ID_NAME_SIZE] = "untouched";
    std::vector<std::string> texts;
    EXPECT_EQ(RunScreen([&] { return SaleIDFixMenu(dst); }, c.keys, &texts), c.result);
    EXPECT_EQ(std::string(dst), c.dst);
    EXPECT_TRUE(Has(texts, "خرید شناسه دار"));
  }
  // A count beyond the lines that can be chosen lists those 15: moving down past
  // the end stops at line 15.
  Put("SALE_ID.COUNT", "40");
  for (int n = 1; n <= 16; ++n) Put(ConfigPath("SALE_ID._%d.NAME", n), "ID" + std::to_string(n));
  char dst[SALE_ID_NAME_SIZE] = "untouched";
  std::vector<std::string> keys(20, "down");
  keys.push_back("enter");
  EXPECT_EQ(RunScreen([&] { return SaleIDFixMenu(dst); }, keys), 0);
  EXPECT_STREQ(dst, "ID15");
}

void SetMerchants(int count, int active) {
  Put("MUlTIMERCHANT.STATUS", "1");
  Put("MUlTIMERCHANT.COUNT", std::to_string(count));
  Put("MUlTIMERCHANT.ENABLE_INDEX", std::to_string(active));
  const char* names[] = {"فروشگاه یک", "فروشگاه دو", "فروشگاه سه"};
  for (int n = 1; n <= 3; ++n) {
    std::string k = "MUlTIMERCHANT._" + std::to_string(n);
    Put((k + ".NAME").c_str(), names[n - 1]);
    Put((k + ".STATUS").c_str(), n == 1 ? "0" : "1");
    Put((k + ".TID").c_str(), std::string(8, static_cast<char>('0' + n)));
    Put((k + ".MID").c_str(), std::string(15, static_cast<char>('0' + n)));
  }
}

TEST(MerchantSelect, active_account_becomes_the_merchant_of_the_record_and_the_receipt) {
  ScreenHome home;
  SetMerchants(5, 3);  // entry 1 disabled, entry 3 active
  ClearTranObjects();
  std::vector<std::string> texts;
  EXPECT_EQ(RunScreen([] { return SelectActiveAccount(); }, {"enter"}, &texts), 0);
  EXPECT_TRUE(Has(texts, "حساب فعال"));
  EXPECT_TRUE(Has(texts, "فروشگاه دو"));
  EXPECT_FALSE(Has(texts, "فروشگاه یک"));
  // Enter takes the preselected line: the active entry, line 2.
  EXPECT_EQ(g_TranObj.nMerchantIndex, 3);
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "33333333");
  EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, "333333333333333");
  EXPECT_STREQ(g_TranObj.szStoreName, "فروشگاه سه");
  EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), "فروشگاه سه");

  EXPECT_EQ(RunScreen([] { return SelectActiveAccount(); }, {"1"}), 0);
  EXPECT_EQ(g_TranObj.nMerchantIndex, 2);
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "22222222");
  EXPECT_EQ(Get("MUlTIMERCHANT.ENABLE_INDEX"), "2");
  EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), "فروشگاه دو");

  // Over-long values are cut to the record's fields, the name at whole letters.
  Put("MUlTIMERCHANT._2.TID", "123456789012");
  Put("MUlTIMERCHANT._2.MID", "12345678901234567890");
  Put("MUlTIMERCHANT._2.NAME", "a" + Letters(30));
  EXPECT_EQ(RunScreen([] { return SelectActiveAccount(); }, {"1"}), 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "123456789");
  EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, "1234567890123456");
  EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), "a" + Letters(19));

  // Leaving the list changes nothing.
  ClearTranObjects();
  EXPECT_EQ(RunScreen([] { return SelectActiveAccount(); }, {"esc"}), 22);
  EXPECT_EQ(g_TranObj.nMerchantIndex, 0);
  EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "");
  EXPECT_EQ(Get("MUlTIMERCHANT.ENABLE_INDEX"), "2");
}

TEST(MerchantSelect, partner_merchant_is_confirmed_with_its_name_and_terminal) {
  ScreenHome home;
  SetMerchants(3, 2);
  Put("SEPAH._2.NAME", "فروشگاه سپه");
  Put("SEPAH._2.TID", "87654321");
  Put("SEPAH._2.MID", "999888777666555");
  struct Case {
    const char* multi;
    const char* answer;
    int result;
    const char* header;
  } cases[] = {{"1", "enter", 0, "فروشگاه یک"}, {"0", "enter", 0, "unchanged"}, {"0", "esc", 22, "unchanged"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.multi) + " " + c.answer);
    Put("MUlTIMERCHANT.STATUS", c.multi);
    Put("RECEIPT.HEADER.LN1", "unchanged");
    ClearTranObjects();
    std::vector<std::string> texts;
    EXPECT_EQ(RunScreen([] { return ConfirmSepahMerchant(2); }, {c.answer}, &texts), c.result);
    EXPECT_TRUE(Has(texts, "اطلاعات فروشگاه را تایید کنید"));
    EXPECT_TRUE(Has(texts, "نام فروشگاه=فروشگاه سپه"));
    EXPECT_TRUE(Has(texts, "شماره ترمینال=87654321"));
    EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "87654321");
    EXPECT_STREQ(g_TranObj.IsoFields.szMerchantId, "999888777666555");
    EXPECT_EQ(Get("RECEIPT.HEADER.LN1"), c.header);
  }

  // A partner without a name is not found; nothing is set.
  Put("SEPAH._3.NAME", "");
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    ClearTranObjects();
    std::vector<std::string> texts;
    EXPECT_EQ(RunScreen([n] { return ConfirmSepahMerchant(n); }, {"enter"}, &texts), 22);
    EXPECT_TRUE(Has(texts, "مشخصات فروشگاه یافت نشد"));
    EXPECT_TRUE(Has(texts, "پیغام سیستم"));
    EXPECT_STREQ(g_TranObj.IsoFields.szTermId, "");
  }
}

}  // namespace
