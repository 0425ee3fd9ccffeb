// The club campaigns: the table filled from the host's campaign list text
// (names shaped from Iran System bytes, items bounded by their fields, the
// count bounded by the table and by what arrived whole), the discount of a
// campaign in 64-bit arithmetic written as 12 digits, and the campaign list.
// Runs under ASan in ./test, where an item copied past its field fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClubCampaigns.h"
#include "TranObj.h"
#include "VisualText.h"
#include "screen_keys.h"

namespace {

// "کمپین" and "پین" in presentation forms, and the Iran System bytes that
// stand for them in visual order (as the host sends them), as hexadecimal text.
const char kCampaignWord[] = "\uFB90\uFEE4\uFB59\uFEF4\uFEE6";  // initial kaf, medial meem, peh, yeh, final noon
const char kCampaignHex[] = "F6FE95F5EE";
const char kPinWord[] = "\uFB58\uFEF4\uFEE6";  // initial peh, medial yeh, final noon
const char kPinHex[] = "F6FE95";

std::string Campaign(const std::string& hexName, const std::string& id, const std::string& kind,
                     const std::string& percent, const std::string& max, const std::string& min) {
  return hexName + "*" + id + "*" + kind + "*" + percent + "*" + max + "*" + min + "*a12*x*y*zz";
}

int Fill(const std::string& text) {
  ClearTranObjects();
  g_TranObj.nCampaignCount = 77;
  return _FillCampaignStructure(text.c_str());
}

bool RecordIsZero(int i) {
  static const CampaignRecord zero = {};
  return memcmp(&_KuzmirCampaign[i], &zero, sizeof zero) == 0;
}

TEST(ClubCampaigns, fill_takes_every_item_into_its_field_and_shapes_the_names) {
  std::string text = "2|" + Campaign(kCampaignHex, "1234", "20", "100", "20000", "5000") + "|" +
                     Campaign(kPinHex, "7", "4", "5", "0", "") + "|";
  EXPECT_EQ(Fill(text), 0);
  EXPECT_EQ(g_TranObj.nCampaignCount, 2);
  const CampaignRecord& a = _KuzmirCampaign[0];
  EXPECT_STREQ(a.name, kCampaignWord);
  EXPECT_STREQ(a.id, "1234");
  EXPECT_EQ(a.kind, '0');  // the last character of "20"
  EXPECT_STREQ(a.percent, "100");
  EXPECT_STREQ(a.maximum, "20000");
  EXPECT_STREQ(a.minimum, "5000");
  EXPECT_STREQ(a.item7, "a12");
  EXPECT_EQ(a.item8, 'x');
  EXPECT_EQ(a.item9, 'y');
  EXPECT_STREQ(a.item10, "zz");
  const CampaignRecord& b = _KuzmirCampaign[1];
  EXPECT_STREQ(b.name, kPinWord);
  EXPECT_EQ(b.kind, '4');
  EXPECT_STREQ(b.percent, "5");
  EXPECT_STREQ(b.maximum, "0");
  EXPECT_STREQ(b.minimum, "");
  for (int i = 2; i < CAMPAIGN_TABLE_SIZE; ++i) EXPECT_TRUE(RecordIsZero(i)) << i;

  // The last campaign may end with the text instead of '|'; a name that is not
  // hexadecimal text is left empty, the campaign is kept.
  EXPECT_EQ(Fill("1|" + Campaign("F6ZZ", "9", "7", "10", "", "")), 0);
  EXPECT_EQ(g_TranObj.nCampaignCount, 1);
  EXPECT_STREQ(_KuzmirCampaign[0].name, "");
  EXPECT_EQ(_KuzmirCampaign[0].kind, '7');
  EXPECT_STREQ(_KuzmirCampaign[0].item10, "zz");
}

TEST(ClubCampaigns, the_count_is_bounded_by_the_table_and_by_the_campaigns_that_arrived_whole) {
  std::string one = Campaign(kPinHex, "1", "0", "10", "0", "0");
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += one + "|";
  struct Case {
    const char* what;
    std::string text;
    int count;
  } cases[] = {
      {"count 9, seven campaigns", "9|" + seven, 6},
      {"a count too large for an int", "99999999999999999999|" + seven, 6},
      {"count 3, two campaigns", "3|" + one + "|" + one + "|", 2},
      {"count 1, seven campaigns", "1|" + seven, 1},
      {"count 0", "0|" + seven, 0},
      {"a negative count", "-2|" + seven, 0},
      {"no count", "|" + seven, 0},
      {"no '|' at all", "6", 0},
      {"empty text", "", 0},
      {"a campaign of nine items", "2|" + one + "|" + "a*b*c*d*e*f*g*h*i|" + one + "|", 1},
      {"a campaign cut short by the end", "2|" + one + "|F6*1*0*", 1},
      {"an eleventh item runs over the tenth field", "2|" + one + "*more|" + one + "|", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Fill(c.text), 0);
    EXPECT_EQ(g_TranObj.nCampaignCount, c.count);
    for (int i = 0; i < CAMPAIGN_TABLE_SIZE; ++i) EXPECT_EQ(RecordIsZero(i), i >= c.count) << i;
  }
}

TEST(ClubCampaigns, an_over_long_item_ends_the_reading_and_an_over_long_name_is_cut_to_whole_characters) {
  std::string good = Campaign(kPinHex, "1", "0", "10", "0", "0") + "|";
  // A field 48 of 900 characters whose second campaign's identifier is most of it.
  std::string rest = "|" + good;
  size_t room = 900 - ("3|" + good + Campaign(kPinHex, "", "0", "10", "0", "0") + rest).size();
  std::string text = "3|" + good + Campaign(kPinHex, std::string(room, '7'), "0", "10", "0", "0") + rest;
  ASSERT_EQ(text.size(), 900u);
  EXPECT_EQ(Fill(text), 0);
  EXPECT_EQ(g_TranObj.nCampaignCount, 1);
  EXPECT_TRUE(RecordIsZero(1));

  // Each field one character longer than it holds.
  const char* tooLong[][6] = {
      {kPinHex, "12345", "0", "10", "0", "0"},
      {kPinHex, "1", "0", "1000", "0", "0"},
      {kPinHex, "1", "0", "10", "1234567", "0"},
      {kPinHex, "1", "0", "10", "0", "1234567"},
  };
  for (const char* raw : {"F6FE95*1*0*10*0*0*a12x*x*y*zz|", "F6FE95*1*0*10*0*0*a12*x*y*zzz|"}) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(Fill("2|" + good + raw), 0);
    EXPECT_EQ(g_TranObj.nCampaignCount, 1);
    EXPECT_TRUE(RecordIsZero(1));
  }
  for (const auto& f : tooLong) {
    SCOPED_TRACE(std::string(f[1]) + " " + f[3] + " " + f[4] + " " + f[5]);
    EXPECT_EQ(Fill("2|" + good + Campaign(f[0], f[1], f[2], f[3], f[4], f[5]) + "|"), 0);
    EXPECT_EQ(g_TranObj.nCampaignCount, 1);
    EXPECT_TRUE(RecordIsZero(1));
  }

  // A name of 450 Iran System letters (900 hexadecimal characters): what fits.
  std::string hexName;
  for (int i = 0; i < 450; ++i) hexName += "93";  // beh, joining
  EXPECT_EQ(Fill("1|" + Campaign(hexName, "1", "0", "10", "0", "0") + "|"), 0);
  EXPECT_EQ(g_TranObj.nCampaignCount, 1);
  const char* name = _KuzmirCampaign[0].name;
  size_t n = strnlen(name, sizeof _KuzmirCampaign[0].name);
  EXPECT_LT(n, sizeof _KuzmirCampaign[0].name);
  EXPECT_GE(n, sizeof _KuzmirCampaign[0].name - 4);
  EXPECT_EQ(n % 3, 0u) << "a letter was cut";  // every beh form is 3 UTF-8 bytes
  EXPECT_STREQ(_KuzmirCampaign[0].id, "1");
}

// One campaign of percent p, maximum max, minimum min, chosen.
void ChooseCampaign(const std::string& p, const std::string& max, const std::string& min) {
  ASSERT_EQ(Fill("1|" + Campaign(kPinHex, "1", "0", p, max, min) + "|"), 0);
  ASSERT_EQ(g_TranObj.nCampaignCount, 1);
  g_TranObj.nCampaignIdx = 0;
}

TEST(ClubCampaigns, the_discount_is_bounded_by_minimum_and_maximum_and_written_as_twelve_digits) {
  struct Case {
    const char* amount;
    const char* p;
    const char* max;
    const char* min;
    int result;
    const char* pay;
  } cases[] = {
      {"000000100000", "10", "20000", "5000", 0, "000000090000"},  // between the bounds
      {"000000100000", "30", "20000", "", 0, "000000080000"},      // above the maximum
      {"000000100000", "30", "0", "", 0, "000000070000"},          // no maximum
      {"000000100000", "2", "", "5000", 0, "000000095000"},        // below the minimum
      {"000000004000", "2", "", "5000", 0, "000000000000"},        // the minimum is more than the amount
      {"000000100000", "20", "20000", "5000", 0, "000000080000"},  // equal to the maximum
      {"000000100000", "0", "", "0", 0, "000000100000"},           // no discount
      {"000000100000", "150", "0", "0", 0, "000000000000"},        // more than the amount
      {"000000100000", "100", "20000", "0", 0, "000000080000"},    // "100" fits the percent
      {"099999999999", "10", "0", "0", 0, "090000000000"},         // past 32 bits
      {"099999999999", "100", "999999", "999999", 0, "099999000000"},
      {"100000", "10", "20000", "5000", 0, "000000090000"},           // unpadded
      {"100000000000", "0", "0", "0", CAMPAIGN_AMOUNT_TOO_LONG, ""},  // 12 significant digits to pay
      {"100000000000", "1", "0", "0", 0, "099000000000"},
      {"0001000000000000", "1", "0", "0", CAMPAIGN_AMOUNT_TOO_LONG, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " P " + c.p + " MAX " + c.max + " MIN " + c.min);
    ChooseCampaign(c.p, c.max, c.min);
    char result[13];
    memset(result, 'x', sizeof result);
    EXPECT_EQ(ComputeCampaignDiscount(c.amount, result), c.result);
    EXPECT_STREQ(result, c.pay);
  }
}

TEST(ClubCampaigns, an_index_that_is_no_campaign_gives_no_discount) {
  ChooseCampaign("50", "0", "0");
  for (int idx : {-1, 1, 5, 6, 1000}) {
    SCOPED_TRACE(idx);
    g_TranObj.nCampaignIdx = idx;
    char result[13];
    EXPECT_EQ(ComputeCampaignDiscount("000000100000", result), 0);
    EXPECT_STREQ(result, "000000100000");
  }
}

// Runs the campaign list and presses keys once it shows; its result. rows
// gets the list's rows as shown.
int Choose(const std::vector<std::string>& keys, std::vector<std::string>* rows = nullptr,
           std::string* title = nullptr) {
  int result = 99;
  ScreenThread run([&] { result = SelectCampaign(); });
  run.WaitShown();
  for (const FrameText& t : FrameTexts(FrameJson())) {
    if (t.y > 40 && rows) rows->push_back(t.text);
    if (t.y <= 40 && title) *title += t.text;
  }
  for (const std::string& k : keys) PressKey(k);
  run.Join();
  return result;
}

TEST(ClubCampaigns, the_list_shows_the_campaigns_received_and_returns_the_line_chosen) {
  ScreenHome screen;
  std::string text = "9|";
  for (int i = 0; i < 7; ++i)
    text += Campaign(i % 2 ? kPinHex : kCampaignHex, std::to_string(i), "0", "10", "", "") + "|";
  ASSERT_EQ(Fill(text), 0);
  ASSERT_EQ(g_TranObj.nCampaignCount, 6);

  std::vector<std::string> rows;
  std::string title;
  EXPECT_EQ(Choose({"2"}, &rows, &title), 2);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], ToVisualText(kCampaignWord));
  EXPECT_EQ(rows[1], ToVisualText(kPinWord));
  EXPECT_NE(title.find(ToVisualText("لیست کمپین")), std::string::npos) << title;

  // The sixth campaign is the last line: down past it stays on it.
  EXPECT_EQ(Choose({"down", "down", "down", "down", "down", "down", "down", "enter"}), 6);
  EXPECT_EQ(Choose({"esc"}), 0);
}

}  // namespace
