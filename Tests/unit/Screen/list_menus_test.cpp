// List menus: the rows, highlight, touch areas and status-bar arrows of the
// published frame, and the item each way of choosing returns (keys, scrolling,
// touch through the real tslib, time-out), for the three variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ListMenus.h"
#include "VisualText.h"
#include "lcd.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

// Six items are more than the four rows that fit, so the tests can scroll. Tests name them by
// 1-based number, as the menus' results do.
const char* const kItems[] = {"خرید", "مانده حساب", "شارژ", "پرداخت قبض", "گزارش روزانه", "تنظیمات"};

using Menu = int (*)(const char*, const char*, const char* const*, int, int, int, int);

bool IconOn(const std::string& frame, int icon) {
  std::vector<int> icons = FrameIcons(frame);
  return std::find(icons.begin(), icons.end(), icon) != icons.end();
}

// The visual text of item n (1-based).
std::string Item(int n) { return ToVisualText(kItems[n - 1]); }

// Runs the menu with count items from start, pressing keys (names of the "key"
// verb) once it shows; the menu's result.
int Choose(int count, int start, const std::vector<std::string>& keys, Menu menu = ListSelectMenu) {
  // 99 differs from -1 and from every item number, so it shows a menu that gave no result. Keys
  // are pressed only after WaitShown, and result is read only after Join.
  int result = 99;
  ScreenThread run([&] { result = menu("فهرست", nullptr, kItems, count, start, 1, 1); });
  run.WaitShown();
  for (const std::string& k : keys) PressKey(k);
  run.Join();
  return result;
}

TEST(ListMenus, six_items_from_the_sixth_show_items_three_to_six_with_the_last_highlighted) {
  ScreenHome screen;
  int result = 99;
  ScreenThread run([&] { result = ListSelectMenu("فهرست", nullptr, kItems, 6, 6, 1, 1); });
  run.WaitShown();
  std::string frame = FrameJson();
  // Rows are 37 pixels apart. Starting at item 6 puts items 3 to 6 in them, so row r holds item 3
  // + r and the highlight is in row 3.
  const int rowY[] = {58, 95, 132, 169};
  for (int r = 0; r < 4; ++r) {
    std::vector<FrameText> row = TextsNamed(frame, Item(3 + r));
    ASSERT_EQ(row.size(), 1u) << "item " << 3 + r << "\n" << frame;
    // Right-aligned in (0, y, 305, 29).
    EXPECT_NEAR(row[0].bx + row[0].bw, 305, 2) << "item " << 3 + r;
    // The text must lie inside its row's 29-pixel box, with 2 pixels of tolerance at the top and
    // bottom.
    EXPECT_GE(row[0].by, rowY[r] - 2);
    EXPECT_LE(row[0].by + row[0].bh, rowY[r] + 29 + 2);
    EXPECT_EQ(row[0].bg, r == 3 ? 0x606060FFul : 0xFFFFFFFFul);
    EXPECT_EQ(row[0].fg, r == 3 ? 0xFFFFFFFFul : 0x000000FFul);
  }
  EXPECT_TRUE(TextsNamed(frame, Item(1)).empty());
  EXPECT_TRUE(TextsNamed(frame, Item(2)).empty());
  // The grey highlight behind item 6: (W - tw - 20, y - 5, tw + 10, 33).
  int highlights = 0;
  // Only a rectangle with both fill and border in the highlight grey is counted, which leaves
  // other rectangles of the frame out.
  for (const FrameRect& r : FrameRects(frame))
    if (r.fill == 0x606060FFul && r.border == 0x606060FFul) {
      ++highlights;
      EXPECT_EQ(r.y, 169 - 5);
      EXPECT_EQ(r.h, 33);
      // The right edge does not depend on the text width tw: (320 - tw - 20) + (tw + 10) is 310. A
      // width above 10 then means that tw was not zero.
      EXPECT_EQ(r.x + r.w, 320 - 10);
      EXPECT_GT(r.w, 10);
    }
  EXPECT_EQ(highlights, 1);
  // Items 1 and 2 lie above the visible rows and nothing lies below item 6, so icon 8 is on and
  // icon 9 is off. Both must be off once the menu has returned.
  EXPECT_TRUE(IconOn(frame, 8));
  EXPECT_FALSE(IconOn(frame, 9));
  PressKey("enter");
  run.Join();
  EXPECT_EQ(result, 6);
  std::string after = FrameJson();
  EXPECT_FALSE(IconOn(after, 8));
  EXPECT_FALSE(IconOn(after, 9));
}

TEST(ListMenus, keys_choose_as_the_table_says) {
  struct Case {
    const char* name;
    int count, start;
    std::vector<std::string> keys;
    int result;
  } cases[] = {
      {"start 6, Enter", 6, 6, {"enter"}, 6},
      {"down four times scrolls one row", 6, 1, {"down", "down", "down", "down", "enter"}, 5},
      {"two items: 3 and 4 are ignored", 2, 1, {"3", "4", "2"}, 2},
      {"'1' is the first visible item", 6, 6, {"1"}, 3},
      {"up from the top row scrolls back", 6, 5, {"up", "up", "up", "enter"}, 2},
      {"down stops at the last item", 3, 3, {"down", "enter"}, 3},
      {"Esc", 6, 2, {"esc"}, -1},
      {"start beyond the list is the last item", 2, 5, {"enter"}, 2},
      {"start 0 is the first item", 2, 0, {"enter"}, 1},
      {"a negative start is the first item", 3, -4, {"enter"}, 1},
  };
  for (const Case& c : cases) {
    ScreenHome screen;
    EXPECT_EQ(Choose(c.count, c.start, c.keys), c.result) << c.name;
  }
}

TEST(ListMenus, an_empty_list_returns_at_once_with_the_arrows_off) {
  ScreenHome screen;
  // Both arrows are switched on beforehand, so finding them off shows that the empty menu itself
  // cleared them. It runs without a thread because it must return without input.
  lcdSetIcon(8, 1);
  lcdSetIcon(9, 1);
  EXPECT_EQ(ListSelectMenu("تنظیمات", nullptr, kItems, 0, 1, 1, 1), -1);
  std::string frame = FrameJson();
  EXPECT_FALSE(IconOn(frame, 8));
  EXPECT_FALSE(IconOn(frame, 9));
}

TEST(ListMenus, twenty_seconds_without_input_give_minus_one_and_switch_the_arrows_off) {
  ScreenHome screen(20);
  uint32_t start = sysGetTimerCount();
  EXPECT_EQ(Choose(6, 3, {}), -1);
  // The time is taken from the platform's timer, the same clock the menu's time-out is checked
  // against, so a scaled clock does not matter. Unsigned subtraction stays right if the counter
  // wraps once.
  EXPECT_GE(sysGetTimerCount() - start, 20000u);
  std::string frame = FrameJson();
  EXPECT_FALSE(IconOn(frame, 8));
  EXPECT_FALSE(IconOn(frame, 9));
}

TEST(ListMenus, touching_a_row_moves_the_highlight_there_and_returns_its_item) {
  ScreenHome screen;
  int result = 99;
  ScreenThread run([&] { result = ListSelectMenu("تنظیمات", nullptr, kItems, 6, 1, 1, 1); });
  run.WaitShown();
  // Row 3 is drawn at y 132; its touch area starts 24 px lower (the status bar).
  EXPECT_EQ(pc::control_dispatch("touch 300 " + std::to_string(132 - 5 + 24 + 16)).rfind("OK", 0), 0u);
  run.Join();
  EXPECT_EQ(result, 3);
  // No Enter was sent, so the touch alone ended the menu. The last frame must still show the
  // highlight moved from row 1 to the touched row.
  std::vector<FrameText> row = TextsNamed(FrameJson(), Item(3));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].bg, 0x606060FFul) << "the touched row is highlighted";
}

TEST(ListMenus, variants_use_their_own_fonts) {
  ScreenHome screen;
  // The long row is long in bytes (the per-row variant draws it smaller) but fits
  // its box at every size: the sizes seen are the variants' own, not the smaller
  // ones a row too wide for its box is drawn with.
  const char* const longItems[] = {"کوتاه", "چاپ دوم رسید"};
  struct Case {
    Menu menu;
    int titleSize, shortSize, longSize;
  } cases[] = {{ListSelectMenu, 26, 26, 26}, {ListSelectMenuAlt, 25, 20, 20}, {ListSelectMenuFont, 26, 26, 18}};
  for (const Case& c : cases) {
    int result = 99;
    ScreenThread run([&] { result = c.menu("تنظیمات", nullptr, longItems, 2, 1, 1, 1); });
    run.WaitShown();
    std::string frame = FrameJson();
    std::vector<FrameText> title = TextsNamed(frame, ToVisualText("تنظیمات"));
    std::vector<FrameText> shortRow = TextsNamed(frame, ToVisualText(longItems[0]));
    std::vector<FrameText> longRow = TextsNamed(frame, ToVisualText(longItems[1]));
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(shortRow.size(), 1u);
    ASSERT_EQ(longRow.size(), 1u);
    EXPECT_EQ(title[0].size, c.titleSize);
    EXPECT_EQ(shortRow[0].size, c.shortSize);
    EXPECT_EQ(longRow[0].size, c.longSize);
    PressKey("esc");
    run.Join();
    EXPECT_EQ(result, -1);
  }
}

}  // namespace
