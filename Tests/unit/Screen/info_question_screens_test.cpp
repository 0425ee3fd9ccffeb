// The feature question screens in process: which keys answer each one and with
// what, that other keys do not, and the answer each gives when its time runs out
// (platform time running fast).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "InfoQuestionScreens.h"
#include "TranObj.h"
#include "VisualText.h"
#include "frame_items.h"
#include "mag.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

struct Case {
  const char* name;
  std::function<int()> screen;
  std::vector<std::pair<std::string, int>> keys;  // a key and the answer it gives
  int timeoutAnswer;
  uint32_t limitMs;
};

class InfoQuestionScreens : public testing::Test {
 protected:
  InfoQuestionScreens() : screen_(10) {}
  ScreenHome screen_;
};

TEST_F(InfoQuestionScreens, keys_and_time_limits_give_each_screens_answers) {
  const Case cases[] = {
      {"another item",
       [] { return UiAskAnotherItem("t", "1", "2", "3"); },
       {{"enter", 1}, {"esc", 0}, {"back", 0}},
       -2,
       20000},
      {"fuel balance",
       [] { return UiShowFuelBalance("1", "2", "3", 0); },
       {{"enter", 1}, {"esc", 0}, {"back", 0}},
       0,
       30000},
      {"bill input",
       [] { return UiAskBillInput("t", nullptr, nullptr); },
       {{"enter", 1}, {"1", 1}, {"2", 0}, {"esc", -77}},
       -77,
       20000},
      {"voucher kind",
       [] { return UiSelectVoucherKind("t", nullptr, nullptr); },
       {{"1", 0}, {"2", 1}, {"esc", -77}},
       -77,
       20000},
      {"fuel card",
       [] { return UiWaitNewFuelCard("t", nullptr, nullptr); },
       {{"enter", -1}, {"esc", 0}, {"back", 0}},
       0,
       50000},
      {"confirm key", [] { return WaitConfirmKey(20, 1); }, {{"enter", 0}, {"esc", 22}}, 22, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, answer] : c.keys) {
      int result = 1000;
      {
        ScreenThread t([&] { result = c.screen(); });
        t.WaitShown();
        PressKey("7");  // answers none of them
        PressKey(key);
      }
      EXPECT_EQ(result, answer) << key;
    }
    uint32_t start = sysGetTimerCount();
    EXPECT_EQ(c.screen(), c.timeoutAnswer);
    uint32_t took = sysGetTimerCount() - start;
    EXPECT_GE(took, c.limitMs);
    EXPECT_LT(took, c.limitMs + 5000);
  }
}

TEST_F(InfoQuestionScreens, voucher_kind_shows_the_voucher_of_the_transaction_on_both_lines) {
  memset(&g_TranObj, 0, sizeof g_TranObj);
  strcpy(g_TranObj.szProductName, "همراه اول 20000");
  testing::internal::CaptureStdout();
  int result = 1000;
  {
    ScreenThread t([&] { result = UiSelectVoucherKind("شارژ", "x", "y"); });
    t.WaitShown();
    EXPECT_EQ(TextsNamed(FrameJson(), ToVisualText("همراه اول 20000")).size(), 2u) << FrameJson();
    PressKey("1");
  }
  EXPECT_EQ(result, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("iRet = NO; "), std::string::npos);
}

TEST_F(InfoQuestionScreens, new_fuel_card_wait_takes_an_accepted_swipe_and_polls_past_a_refused_one) {
  magOpen();
  magReset();
  int result = 1000;
  {
    ScreenThread t([&] { result = UiWaitNewFuelCard("سوخت", nullptr, nullptr); });
    t.WaitShown();
    ASSERT_EQ(pc::control_dispatch("swipe 1111111234567890=29121010000000000"), "OK");  // no range: refused
    sysDelayMs(3000);
    ASSERT_EQ(pc::control_dispatch("swipe 6037991234567890=29121010000000000"), "OK");
  }
  EXPECT_EQ(result, 1);
  magClose();
}

}  // namespace
