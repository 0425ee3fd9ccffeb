// The Sheba account pages in process over a real store: each account's line
// (bank name from the identifier's bank code, the identifier cut to its first and
// last five characters) against GNU FriBidi's visual order, where each row and the
// active marker go, which rows stay blank, the page keys and the 10 s window.
// The fixture accounts are valid ISO 13616 IBANs (mod 97 = 1).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QELUIDisplay.h"
#include "ShebaMenu.h"
#include "config.h"
#include "menu_steps.h"
#include "receipt_home.h"
#include "sys.h"

namespace {

const std::string kPage1 = "../images/Account_Menu.png", kPage2 = "../images/Account_Menu2.png",
                  kMarker = "../images/AP.png";

struct Account {
  const char* id;
  const char* line;  // logical order
};
const Account kAccounts[] = {
    {"IR820540102680020817909002", "پارسیانIR820***09002"},
    {"IR050170000000123456789012", "ملیIR050***89012"},
    {"IR840120000000000123456789", "ملتIR840***56789"},
};

// ISO 13616: the first four characters moved to the end, letters as 10 to 35,
// the number mod 97.
int Iban97(const std::string& iban) {
  std::string moved = iban.substr(4) + iban.substr(0, 4);
  int r = 0;
  for (char c : moved) {
    int v = c >= 'A' ? c - 'A' + 10 : c - '0';
    r = (v >= 10 ? r * 100 : r * 10) + v;
    r %= 97;
  }
  return r;
}

void SetAccounts(const std::vector<std::string>& ids, const char* active) {
  for (int n = 1; n <= 10; ++n) {
    std::string id = n <= (int)ids.size() ? ids[n - 1] : "0";
    PutCfgData(ConfigPath("SHEBA._%d.ID", n), id.data(), (int)id.size());
  }
  std::string count = std::to_string(ids.size());
  PutCfgData("SHEBA.COUNT", count.data(), (int)count.size());
  PutCfgData("SHEBA.ACTIVE", active, (int)strlen(active));
}

int CourierHeight(int size = 16) {
  int h = 0;
  IDirectFBFont* f = DispLoadFont("../fonts/courbd.ttf", size);
  f->GetHeight(f, &h);
  return h;
}

int TextWidth(const std::string& visual, int size = 16) {
  int w = 0;
  IDirectFBFont* f = DispLoadFont("../fonts/courbd.ttf", size);
  f->GetStringWidth(f, visual.c_str(), -1, &w);
  return w;
}

// A line wider than its row's box (120..265) at 16 px is drawn with the largest
// smaller size that fits, centred on the row as the 16 px line would be: it
// never runs over the marker at x 65. `y` is the row's top, `x` where a line of
// the drawn size starts when it ends at 265 (`centred`: centred in the box).
void ExpectInRow(const FrameItem& t, int y, bool centred) {
  EXPECT_LE(t.size, 16);
  if (t.size < 16) {
    EXPECT_GT(TextWidth(t.text, 16), 145) << "only a line too wide is drawn smaller";
    EXPECT_GT(TextWidth(t.text, t.size + 1), 145) << "the largest size that fits";
  }
  int w = TextWidth(t.text, t.size);
  EXPECT_LE(w, 145);
  EXPECT_EQ(t.at_y, y + (CourierHeight() - CourierHeight(t.size)) / 2);
  EXPECT_EQ(t.at_x, centred ? 120 + (145 - w) / 2 : 265 - w);
}

class ShebaMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The choice goes nowhere: terminal management is off.
    PutCfgData("TRANSACTION.ZORVATMS", "0", 1);
  }
  ScreenHome home_{4};
};

TEST_F(ShebaMenuTest, page_one_draws_each_account_in_its_row_and_marks_the_active_one) {
  for (const Account& a : kAccounts) EXPECT_EQ(Iban97(a.id), 1) << a.id;
  SetAccounts({kAccounts[0].id, kAccounts[1].id, kAccounts[2].id}, "2");
  const int h = CourierHeight();
  int result = 1000;
  ScreenThread t([&] { result = ShebaMenu(); });
  t.WaitShown();
  ASSERT_TRUE(WaitShowing(kPage1));
  ASSERT_TRUE(WaitShowing(kMarker));
  Frame f = CurrentFrame();
  pc::control_dispatch("key esc");
  t.Join();
  EXPECT_EQ(result, 0);

  // Three lines, rows 4 to 9 blank ("0").
  std::vector<FrameItem> texts = f.texts();
  ASSERT_EQ(texts.size(), 3u);
  const uint32_t black = cQELUIDisplay::GetColor(1), orange = cQELUIDisplay::GetColor(3);
  struct Row {
    int y;
    bool centred;
    uint32_t fg;
  } rows[] = {
      // Plain rows end at x 265; the active one is centred in 120..265.
      {h + 40, false, black},
      {2 * h + 60 - 5, true, orange},
      {3 * h + 75, false, black},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(texts[i].text, Visual(kAccounts[i].line));
    ExpectInRow(texts[i], rows[i].y, rows[i].centred);
    EXPECT_EQ(texts[i].fg, rows[i].fg);
  }
  int markers = 0;
  for (const FrameItem& p : f.pictures())
    if (p.file == kMarker) {
      ++markers;
      EXPECT_EQ(p.x, 65);
      EXPECT_EQ(p.y, 2 * h + 60 - 4);
      EXPECT_EQ(p.w, 15);
      EXPECT_EQ(p.h, 15);
    }
  EXPECT_EQ(markers, 1);
}

TEST_F(ShebaMenuTest, no_marker_without_a_valid_active_index) {
  for (const char* active : {"", "0", "10", "x"}) {
    SCOPED_TRACE(active);
    SetAccounts({kAccounts[0].id, kAccounts[1].id}, active);
    ScreenThread t([] { ShebaMenu(); });
    t.WaitShown();
    ASSERT_TRUE(WaitShowing(kPage1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Showing(kMarker));
    EXPECT_EQ(CurrentFrame().texts().size(), 2u);
    pc::control_dispatch("key esc");
    t.Join();
  }
}

TEST_F(ShebaMenuTest, page_two_opens_only_past_five_accounts_and_down_keeps_the_window) {
  // Five accounts: Down at 6 s neither opens page 2 nor restarts the window.
  SetAccounts({kAccounts[0].id, kAccounts[1].id, kAccounts[2].id, kAccounts[0].id, kAccounts[1].id}, "1");
  int result = 1000;
  uint32_t start = sysGetTimerCount();
  {
    ScreenThread t([&] { result = ShebaMenu(); });
    t.WaitShown();
    while (sysGetTimerCount() - start < 6000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pc::control_dispatch("key down");
    t.Join();
  }
  uint32_t took = sysGetTimerCount() - start;
  EXPECT_EQ(result, 254);
  EXPECT_GT(took, 10000u);
  EXPECT_LT(took, 14000u);
  EXPECT_FALSE(Showing(kPage2));

  // Seven accounts, entry 8 empty: page 2 centres 6 and 7, leaves 8 and 9 blank.
  SetAccounts({kAccounts[0].id, kAccounts[1].id, kAccounts[2].id, kAccounts[0].id, kAccounts[1].id, kAccounts[2].id,
               kAccounts[0].id},
              "1");
  PutCfgData("SHEBA._8.ID", "", 0);
  const int h = CourierHeight();
  struct Case {
    const char* name;
    std::vector<MenuStep> steps;
    int result;
  } cases[] = {
      {"up: page 1, esc", {{"key down", kPage2}, {"key up", kPage1}, {"key esc", ""}}, 0},
      {"esc on page 2", {{"key down", kPage2}, {"key esc", ""}}, 0},
      {"empty entry 8", {{"key down", kPage2}, {"key 8", ""}}, '8'},
      {"digit of page 2 ignored on page 1", {{"key 7", ""}, {"key esc", ""}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int r = RunMenu([] { return ShebaMenu(); }, kPage1, c.steps);
    EXPECT_EQ(r, c.result);
  }
  ScreenThread t([] { ShebaMenu2(); });
  t.WaitShown();
  ASSERT_TRUE(WaitShowing(kPage2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::vector<FrameItem> texts = CurrentFrame().texts();
  pc::control_dispatch("key esc");
  t.Join();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, Visual(kAccounts[2].line));
  ExpectInRow(texts[0], h + 45, true);
  EXPECT_EQ(texts[1].text, Visual(kAccounts[0].line));
  ExpectInRow(texts[1], 2 * h + 65 - 2, true);
}

}  // namespace
