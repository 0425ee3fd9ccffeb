// The older text-display module in process on the headless display, keys
// through the real keypad queue: where each line call draws (row, x, inverse),
// the key waits and their time-outs, the paged menu (numbers, pages and icons,
// refusals), the line editor (start values, the maximum, clear, alpha key,
// acceptance) and the amount editor (refused keys beep, limits).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextLines.h"
#include "TextMenus.h"
#include "keypad.h"
#include "lcd.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

struct RowText {
  int x, row;
  std::string text;
};

// The text items of the last frame drawn on text rows, with their mode bits.
std::vector<FrameText> Texts() { return FrameTexts(FrameJson()); }
bool Shows(int row, const std::string& text, int bx = -1) {
  for (const FrameText& t : Texts())
    if (t.y == row && t.text == text && (bx < 0 || t.bx == bx)) return true;
  return false;
}
bool Inverse(const std::string& text) {
  std::string f = FrameJson();
  std::string::size_type at = f.find("\"text\":\"" + text + "\"");
  if (at == std::string::npos) return false;
  std::string::size_type item = f.rfind("{\"kind\"", at);
  std::string::size_type mode = f.find("\"mode\":", item);
  return (std::atoi(f.c_str() + mode + 7) & LCD_MODE_INVERSE) != 0;
}

class TextLines : public testing::Test {
 protected:
  TextLines() : screen_(10) {}
  void SetUp() override { lcdCls(); }
  ScreenHome screen_;
};

TEST_F(TextLines, line_calls_draw_on_their_rows_centred_cut_and_inverse_as_asked) {
  DispCenterLine(0x12, "INVERSE TITLE");
  EXPECT_TRUE(Shows(2, "INVERSE TITLE", (16 - 13) * 4));
  EXPECT_TRUE(Inverse("INVERSE TITLE"));
  DispCenterLine(5, "A TEXT LONGER THAN SIXTEEN");
  EXPECT_TRUE(Shows(5, "A TEXT LONGER TH", 0));
  DispCenterLine(5, nullptr);
  EXPECT_TRUE(Shows(5, "A TEXT LONGER TH", 0));
  lcdCls();
  DispTwoLines(7, "FIRST", "SECOND");
  EXPECT_TRUE(Shows(4, "FIRST"));
  EXPECT_TRUE(Shows(6, "SECOND"));
  DispAlignedLine("RIGHT", 0x42);
  EXPECT_TRUE(Shows(2, "RIGHT", (16 - 5) * 8));
  DispAlignedLine("LEFT", 0x05);
  EXPECT_TRUE(Shows(5, "LEFT", 0));
  DispAlignedLine("MIDDLE", 0x17);
  EXPECT_TRUE(Shows(3, "MIDDLE", (16 - 6) * 4));
  EXPECT_FALSE(Shows(5, "LEFT", 0)) << "mode 0x1X clears the screen";
  DispTitle(1, "MENU");
  EXPECT_TRUE(Shows(0, "      MENU      "));
  EXPECT_TRUE(Inverse("      MENU      "));
}

TEST_F(TextLines, key_waits_return_the_key_or_0_after_their_time) {
  uint32_t start = sysGetTimerCount();
  EXPECT_EQ(WaitKeyTimeout(2), 0);
  EXPECT_GE(sysGetTimerCount() - start, 2000u);
  int key = -1;
  {
    ScreenThread t([&] { key = WaitEnterKey(30); });
    sysDelayMs(200);
    ASSERT_EQ(pc::control_dispatch("key 5"), "OK");
    sysDelayMs(200);
    EXPECT_EQ(KeyPressed(), 0);
    ASSERT_EQ(pc::control_dispatch("key enter"), "OK");
  }
  EXPECT_EQ(key, 1);
  EXPECT_EQ(WaitEnterKey(1), 0);
  ASSERT_EQ(pc::control_dispatch("key 3"), "OK");
  EXPECT_EQ(KeyPressed(), 1);
  kbFlush();
}

std::vector<MenuItem> Items(const std::vector<std::pair<int, std::string>>& texts) {
  std::vector<MenuItem> items(texts.size() + 1);
  memset(items.data(), 0, items.size() * sizeof(MenuItem));
  for (size_t i = 0; i < texts.size(); ++i) {
    items[i].bEnabled = uint8_t(texts[i].first);
    strncpy(items[i].szText, texts[i].second.c_str(), sizeof items[i].szText - 1);
  }
  return items;
}

int RunMenu(const char* title, const std::vector<MenuItem>& items, int flags, const std::vector<std::string>& keys,
            std::string* frame = nullptr) {
  int result = 1000;
  {
    ScreenThread t([&] { result = SelectMenuItem(title, items.data(), flags, 30); });
    t.WaitShown();
    for (const std::string& k : keys) PressKey(k);
    if (frame != nullptr) *frame = FrameJson();
    PressKey("enter");
  }
  return result;
}

TEST_F(TextLines, menu_answers_the_item_chosen_by_number_or_highlight) {
  auto items = Items({{1, "SALE"}, {0, "HIDDEN"}, {1, "BALANCE"}, {1, "REPORT"}});
  EXPECT_EQ(RunMenu("MAIN", items, MENU_NUMBERED, {"2"}), 2);  // the second enabled item is index 2
  EXPECT_EQ(RunMenu("MAIN", items, MENU_NUMBERED, {"down", "down"}), 3);
  EXPECT_EQ(RunMenu("MAIN", items, MENU_NUMBERED, {"up"}), 3);  // up from the first wraps to the last
  EXPECT_EQ(RunMenu(nullptr, items, 0, {}), 0);
  std::string frame;
  RunMenu("MAIN", items, MENU_NUMBERED, {}, &frame);
  EXPECT_NE(frame.find("\"text\":\"1.SALE\""), std::string::npos) << frame;
  EXPECT_NE(frame.find("\"text\":\"2.BALANCE\""), std::string::npos);
  EXPECT_EQ(frame.find("HIDDEN"), std::string::npos);
  auto own = Items({{1, "7.SEVEN"}, {1, "12.TWELVE"}});
  EXPECT_EQ(RunMenu(nullptr, own, MENU_OWN_NUMBERS, {"1", "2"}), 1);
  EXPECT_EQ(RunMenu(nullptr, own, MENU_OWN_NUMBERS, {"7"}), 0);
}

TEST_F(TextLines, menu_pages_show_their_icons_and_refusals_answer_at_once) {
  std::vector<std::pair<int, std::string>> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back({1, "ITEM " + std::to_string(i)});
  auto items = Items(twelve);
  std::string frame;
  // Large font with a title: three a page; the fourth item is on page 2.
  EXPECT_EQ(RunMenu("LIST", items, MENU_LARGE_FONT, {"down", "down", "down"}, &frame), 3);
  EXPECT_NE(frame.find("\"text\":\"ITEM 4\""), std::string::npos);
  EXPECT_EQ(frame.find("\"text\":\"ITEM 3\""), std::string::npos);
  std::vector<int> icons = FrameIcons(frame);
  EXPECT_NE(std::find(icons.begin(), icons.end(), 8), icons.end()) << frame;
  EXPECT_NE(std::find(icons.begin(), icons.end(), 9), icons.end());
  // Small font without a title: eight a page.
  RunMenu(nullptr, items, MENU_SMALL_FONT | MENU_NUMBERED, {}, &frame);
  EXPECT_NE(frame.find("\"text\":\" 8.ITEM 8\""), std::string::npos) << frame;
  EXPECT_EQ(frame.find("ITEM 9"), std::string::npos);
  EXPECT_EQ(SelectMenuItem("t", nullptr, 0, 1), MENU_NO_ITEMS);
  auto noPoint = Items({{1, "1.ONE"}, {1, "TWO"}});
  EXPECT_EQ(SelectMenuItem("t", noPoint.data(), MENU_OWN_NUMBERS, 1), MENU_BAD_NUMBERS);
  auto none = Items({{0, "OFF"}});
  EXPECT_EQ(SelectMenuItem("t", none.data(), 0, 1), MENU_NONE_ENABLED);
  EXPECT_EQ(SelectMenuItem("t", items.data(), 0, 1), MENU_CANCELLED);  // no key within the second
}

struct EditCase {
  int flags, minLen, maxLen, allowEmpty;
  std::string start;
  std::vector<std::string> keys;  // then Enter
  int result;
  std::string text;
};

TEST_F(TextLines, line_editor_keeps_cuts_appends_and_accepts_by_its_rules) {
  const EditCase cases[] = {
      {0, 1, 8, 0, "START", {"1", "2"}, 0, "12"},  // no keep flag: starts empty
      {INPUT_KEEP, 1, 8, 0, "START", {"1"}, 0, "START1"},
      {INPUT_KEEP, 1, 4, 0, "START", {"1"}, 0, "STAR"},  // a longer start is cut, nothing appended
      {INPUT_KEEP_HEX, 1, 8, 0, "12AB", {"3"}, 0, "12AB3"},
      {INPUT_KEEP_HEX, 1, 8, 0, "12XY", {"3"}, 0, "3"},
      {0, 1, 3, 0, "", {"1", "2", "3", "4", "5"}, 0, "123"},
      {0, 1, 8, 0, "", {"1", "2", "back", "3"}, 0, "13"},
      {0, 1, 8, 0, "", {"1", "2", "61454", "4"}, 0, "4"},               // 0xF00E clears all
      {0, 1, 8, 0, "", {"2", "mode", "mode"}, 0, "B"},                  // 2 -> A -> B
      {0, 1, 8, 0, "", {"7", "mode", "mode", "mode", "mode"}, 0, "7"},  // 7 P R S 7
  };
  for (const EditCase& c : cases) {
    std::vector<char> text(size_t(c.maxLen) + 1, 0);
    memcpy(text.data(), c.start.data(), std::min(c.start.size(), size_t(c.maxLen)));
    std::string start(c.start);
    std::vector<char> big(600, 0);
    memcpy(big.data(), start.data(), start.size());
    char* buffer = start.size() > size_t(c.maxLen) ? big.data() : text.data();
    int result = 1000;
    {
      ScreenThread t([&] { result = GetInputString(c.flags, c.minLen, c.maxLen, buffer, 30, c.allowEmpty); });
      t.WaitShown();
      for (const std::string& k : c.keys) PressKey(k);
      PressKey("enter");
    }
    EXPECT_EQ(result, c.result) << c.start;
    EXPECT_EQ(std::string(buffer), c.text) << c.start << " " << c.keys.size();
  }
}

TEST_F(TextLines, line_editor_refuses_short_texts_and_leaves_the_text_on_esc_or_time_out) {
  char text[9] = "KEEP";
  int result = 1000;
  {
    ScreenThread t([&] { result = GetInputString(INPUT_PASSWORD, 3, 8, text, 30, 0); });
    t.WaitShown();
    TypeKeys("12");
    EXPECT_FALSE(TextsNamed(FrameJson(), "**").empty()) << FrameJson();
    EXPECT_EQ(FrameJson().find("12"), std::string::npos);
    PressKey("enter");  // too short: goes on
    PressKey("esc");
  }
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(text, "KEEP");
  uint32_t start = sysGetTimerCount();
  EXPECT_EQ(GetInputString(0, 1, 8, text, 2, 0), 1);
  EXPECT_GE(sysGetTimerCount() - start, 2000u);
  {
    ScreenThread t([&] { result = GetInputString(0, 0, 8, text, 30, 1); });
    t.WaitShown();
    PressKey("enter");  // empty, allowed
  }
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(text, "");
}

TEST_F(TextLines, amount_editor_takes_digits_within_its_limits_and_beeps_at_the_rest) {
  char out[16];
  EXPECT_EQ(GetInputAmount("IRR", 6, 1, 8, out, 5, 0), AMOUNT_REFUSED);
  EXPECT_EQ(GetInputAmount("IRR", 0, 1, 13, out, 5, 0), AMOUNT_REFUSED);
  EXPECT_EQ(GetInputAmount("IRR", 0, 5, 4, out, 5, 0), AMOUNT_REFUSED);
  EXPECT_EQ(GetInputAmount("IRR", 0, 1, 4, nullptr, 5, 0), AMOUNT_REFUSED);
  const struct {
    std::vector<std::string> keys;
    int minDigits, maxDigits;
    int result;
    const char* out;
    int beeps;
    const char* shown;
  } cases[] = {
      {{"0", "1", "2", "5", "0", "0", "0", "0", "0"}, 1, 7, 0, "1250000", 2, "AMT:   1,250,000"},  // '0' first, 8th
                                                                                                   // digit
      {{"9", "back", "4"}, 1, 4, 0, "4", 0, "AMT:           4"},
      {{"9", "61454"}, 0, 4, 0, "0", 0, "AMT:           0"},
      {{"5", "enter", "6"}, 2, 4, 0, "56", 1, "AMT:          56"},  // Enter short of minDigits beeps
  };
  for (const auto& c : cases) {
    memset(out, 'x', sizeof out);
    pc::clear_tones();
    int result = 1000;
    std::string frame;
    {
      ScreenThread t([&] { result = GetInputAmount("AMT:", 0, c.minDigits, c.maxDigits, out, 30, 0x80); });
      t.WaitShown();
      for (const std::string& k : c.keys) PressKey(k);
      frame = FrameJson();
      PressKey("enter");
    }
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(out, c.out);
    int beeps = 0;
    for (const pc::Tone& t : pc::tones()) beeps += t.frequency == 2000 && t.ms == 200;
    EXPECT_EQ(beeps, c.beeps) << c.out;
    EXPECT_NE(frame.find(std::string("\"text\":\"") + c.shown + "\""), std::string::npos) << frame;
  }
  // A long prefix and amount do not fit 16 columns: "prefix..tail".
  {
    int result = 1000;
    ScreenThread t([&] { result = GetInputAmount("TOTAL", 2, 1, 12, out, 30, 0x80); });
    t.WaitShown();
    TypeKeys("123456789012");
    EXPECT_FALSE(TextsNamed(FrameJson(), "TOTA..567,890.12").empty()) << FrameJson();
    PressKey("esc");
    t.Join();
    EXPECT_EQ(result, AMOUNT_CANCELLED);
  }
}

}  // namespace
