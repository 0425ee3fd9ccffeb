// The toolkit's own-loop editors and further entry screens in process, keys
// through the real keypad queue: multi-tap replacing within its window and
// appending after it, wrapping, the mode key, the caller's maximum never passed
// (buffers on the heap of exactly maxLen + 1 bytes, so ASan sees a byte past
// it), Farsi texts as UTF-8; the time editor; the masked entry wiping the
// caller's buffer; the dashed date.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FieldEntryScreens.h"
#include "MultiTapEditors.h"
#include "VisualText.h"
#include "frame_items.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"

namespace {

// A step: a key name, or "pause" for a wait longer than the tap window.
using Steps = std::vector<std::string>;

class ToolkitEditors : public testing::Test {
 protected:
  // Twice real speed: the 1000 ms tap window is 500 ms of real time, room for
  // the presses a case makes within it even on a loaded machine.
  ToolkitEditors() : screen_(2) {}
  // Runs the editor over a heap buffer of exactly maxLen + 1 bytes holding start,
  // performs the steps, then Enter; returns the result and the text.
  std::pair<int, std::string> Edit(int32_t (*editor)(const char*, const char*, char*, int32_t), int maxLen,
                                   const Steps& steps, const std::string& start = "") {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(maxLen) + 1]);
    memset(buffer.get(), 0, static_cast<size_t>(maxLen) + 1);
    memcpy(buffer.get(), start.data(), std::min(start.size(), static_cast<size_t>(maxLen)));
    int result = -100;
    {
      ScreenThread t([&] { result = editor("عنوان", "متن", buffer.get(), maxLen); });
      t.WaitShown();
      for (const std::string& s : steps) {
        if (s == "pause")
          sysDelayMs(1200);
        else
          PressKey(s);
      }
      PressKey("enter");
    }
    return {result, std::string(buffer.get())};
  }
  ScreenHome screen_;
};

TEST_F(ToolkitEditors, farsi_keys_tap_through_their_letters_within_the_window) {
  const struct {
    Steps steps;
    int maxLen;
    const char* text;
  } cases[] = {
      {{"2", "2", "2"}, 20, "ت"},
      {{"2", "2", "2", "pause", "2"}, 20, "تب"},
      {{"8", "8", "8", "8", "8"}, 20, "۸"},       // key 8 has five characters
      {{"8", "8", "8", "8", "8", "8"}, 20, "ل"},  // and wraps after them
      {{"1", "1"}, 20, "1"},
      {{"0", "0"}, 20, "،"},
      {{"9", "9", "9", "9"}, 20, "۹"},
      {{"4", "pause", "5", "back", "6"}, 20, "دط"},
      // The caller's maximum in bytes: a third letter does not fit into 5.
      {{"2", "pause", "3", "pause", "4"}, 5, "بج"},
      // Key 1 after a letter: alef, then its '1' in place (one byte less)...
      {{"2", "pause", "1", "1"}, 4, "ب1"},
      // ...but where the alef does not fit, nothing is appended.
      {{"2", "pause", "1", "1"}, 3, "ب"},
  };
  for (const auto& c : cases) {
    auto [result, text] = Edit(UiGetFarsiText, c.maxLen, c.steps);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, c.text) << c.steps.size() << " steps, max " << c.maxLen;
  }
}

TEST_F(ToolkitEditors, letter_keys_wrap_switch_case_and_stop_at_the_maximum) {
  Steps twenty(20, "0");
  const struct {
    Steps steps;
    int maxLen;
    const char* start;
    const char* text;
  } cases[] = {
      {twenty, 10, "", "0"},  // 19 characters on key 0: the twentieth press is 0 again
      {{"0", "0", "0"}, 10, "", ","},
      {{"2", "2"}, 10, "", "A"},
      {{"mode", "2", "2", "2"}, 10, "", "b"},
      {{"7", "7", "7", "7", "7"}, 10, "", "7"},
      {{"3", "pause", "3", "pause", "3"}, 2, "", "33"},
      {{"5"}, 4, "ab", "ab5"},
  };
  for (const auto& c : cases) {
    auto [result, text] = Edit(UiGetAlphaNum, c.maxLen, c.steps, c.start);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, c.text) << c.steps.size() << " steps";
  }
}

TEST_F(ToolkitEditors, editors_end_at_once_on_a_waiting_key_or_a_start_past_the_maximum) {
  char buffer[8] = "abcdef";
  EXPECT_EQ(UiGetAlphaNum("t", "l", buffer, 4), 0);
  EXPECT_STREQ(buffer, "abcdef");
  ASSERT_EQ(pc::control_dispatch("key 5"), "OK");
  char empty[8] = {0};
  EXPECT_EQ(UiGetFarsiText("t", "l", empty, 6), 0);
  EXPECT_STREQ(empty, "");
  kbFlush();
  // Esc and the 10 s without a key both give 0.
  auto [esc, text] = Edit(UiGetAlphaNum, 6, {"2", "esc"});
  EXPECT_EQ(esc, 0);
  kbFlush();  // the Enter that followed the Esc
  uint32_t start = sysGetTimerCount();
  EXPECT_EQ(UiGetFarsiText("t", "l", empty, 6), 0);
  EXPECT_GE(sysGetTimerCount() - start, 10000u);
}

TEST_F(ToolkitEditors, time_field_fills_in_and_accepts_only_a_whole_valid_time) {
  const struct {
    const char* keys;
    int result;
    const char* hhmm;
  } cases[] = {{"0930", 1, "0930"}, {"2359", 1, "2359"}, {"2400", 0, ""}, {"1260", 0, ""}, {"123", 0, ""}};
  for (const auto& c : cases) {
    char digits[5] = {0}, hour[3] = {0}, minute[3] = {0};
    int result = -100;
    {
      ScreenThread t([&] { result = UiGetTime(digits, "گزارش", hour, minute); });
      t.WaitShown();
      TypeKeys(c.keys);
      if (std::string(c.keys) == "0930") {
        EXPECT_FALSE(TextsNamed(FrameJson(), "09:30").empty()) << FrameJson();
      }
      PressKey("enter");
    }
    EXPECT_EQ(result, c.result) << c.keys;
    EXPECT_EQ(std::string(hour) + minute, c.hhmm) << c.keys;
  }
  char digits[5] = "1";
  unsigned long seq = FrameSeq();
  UiDrawTimeField(digits, "t");
  EXPECT_GT(FrameSeq(), seq);
  EXPECT_FALSE(TextsNamed(FrameJson(), "1-:--").empty());
}

TEST_F(ToolkitEditors, masked_entry_starts_empty_and_wipes_the_callers_buffer_unless_accepted) {
  for (bool accept : {false, true}) {
    std::unique_ptr<char[]> buffer(new char[7]);
    memcpy(buffer.get(), "999999", 7);
    EntryResult result = 100;
    {
      ScreenThread t([&] { result = UiGetMaskedInput("رمز", "رمز را وارد کنید", nullptr, 2, 6, buffer.get()); });
      t.WaitShown();
      TypeKeys("12");
      EXPECT_FALSE(TextsNamed(FrameJson(), "**").empty()) << "starts empty: two stars only";
      EXPECT_EQ(FrameJson().find("12"), std::string::npos);
      PressKey(accept ? "enter" : "esc");
    }
    if (accept) {
      EXPECT_EQ(result, ENTRY_OK);
      EXPECT_STREQ(buffer.get(), "12");
    } else {
      EXPECT_EQ(result, ENTRY_CANCEL);
      for (int i = 0; i < 7; i++) EXPECT_EQ(buffer[i], 0) << i;
    }
  }
}

TEST_F(ToolkitEditors, dashed_date_groups_pairs_within_its_maximum) {
  const struct {
    int maxLen;
    const char* keys;
    const char* shown;
    const char* text;
  } cases[] = {{6, "140211", "14-02-11", "140211"}, {6, "1402119", "14-02-11", "140211"}, {2, "123", "12", "12"}};
  for (const auto& c : cases) {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(c.maxLen) + 1]());
    EntryResult result = 100;
    {
      ScreenThread t([&] { result = UiGetDateDashed("تاریخ", "تاریخ را وارد کنید", 1, c.maxLen, buffer.get()); });
      t.WaitShown();
      TypeKeys(c.keys);
      EXPECT_FALSE(TextsNamed(FrameJson(), c.shown).empty()) << FrameJson();
      PressKey("enter");
    }
    EXPECT_EQ(result, ENTRY_OK);
    EXPECT_STREQ(buffer.get(), c.text);
  }
}

}  // namespace
