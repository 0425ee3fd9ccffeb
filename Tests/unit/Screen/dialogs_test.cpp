// Two-choice screens in process: real taps through tslib from the platform's
// panel and real keys, answered by the button under the averaged point, by key or
// by the time limit; what each screen draws, read from the published frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Dialogs.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "VisualText.h"
#include "frame_items.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace {

constexpr uint32_t kBlack = 0x000000FF, kWhite = 0xFFFFFFFF;

using Screen = std::function<int()>;

int YesNo() { return UiAskYesNo(nullptr, "first", "second", "خیر", "بلی", 0); }
// The last argument decides whether Enter counts as yes: 1 here, 0 in YesNo, where Enter gives no
// answer.
int YesNoEnter() { return UiAskYesNo(nullptr, "first", nullptr, "خیر", "بلی", 1); }
int Confirm() { return UiShowConfirmPicture(nullptr, 0, 9); }
int Receipt() { return UiAskPrintReceipt(nullptr, "first", nullptr); }
int Voucher() { return UiSelectVoucherType(nullptr, nullptr, nullptr); }

// Runs the screen on its own thread and performs the control commands in turn
// ("touch X Y", "key K"), each once the previous one was taken.
int RunScreen(const Screen& screen, const std::vector<std::string>& actions) {
  // No screen answers 1000, so this value coming back means that the screen gave no result.
  int result = 1000;
  ScreenThread t([&] { result = screen(); });
  t.WaitShown();
  for (const std::string& a : actions) {
    EXPECT_EQ(pc::control_dispatch(a), "OK") << a;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  // The thread writes to the local result by reference, so it must be joined before the value is
  // read and the function returns.
  t.Join();
  return result;
}

std::vector<std::string> Pictures(const Frame& f) {
  std::vector<std::string> out;
  for (const FrameItem& p : f.pictures()) out.push_back(p.file);
  return out;
}

// Every row ends with an action that answers, as a screen left without one would only return at
// its time limit.
TEST(Dialogs, taps_and_keys_give_the_answer_of_their_button) {
  ScreenHome home;
  // The points probe the button edges. On the yes/no screen at height 150, x = 149 is no, 153 is
  // yes and 151 falls in the gap, so that tap is passed over and the next one answers. On the
  // voucher screen 155 is in the gap and 161 is the voucher button. Rows with an ignored tap or
  // key finish with one that does answer.
  struct Case {
    const char* name;
    Screen screen;
    std::vector<std::string> actions;
    int answer;
  } cases[] = {
      {"yes/no: centre of yes", YesNo, {"touch 227 168"}, 1},
      {"yes/no: centre of no", YesNo, {"touch 75 168"}, 0},
      {"yes/no: just inside yes", YesNo, {"touch 153 150"}, 1},
      {"yes/no: just inside no", YesNo, {"touch 149 150"}, 0},
      {"yes/no: between, then yes", YesNo, {"touch 151 150", "touch 153 150"}, 1},
      {"yes/no: between, then no", YesNo, {"touch 151 150", "touch 149 150"}, 0},
      {"yes/no: above the buttons, then no", YesNo, {"touch 200 100", "key back"}, 0},
      {"yes/no: Enter does not answer, back does", YesNo, {"key enter", "key back"}, 0},
      {"yes/no: Enter means yes", YesNoEnter, {"key enter"}, 1},
      {"yes/no: Esc", YesNoEnter, {"key esc"}, 0},
      {"confirmation: centre of yes", Confirm, {"touch 227 168"}, 1},
      {"confirmation: centre of no", Confirm, {"touch 75 168"}, 0},
      {"confirmation: Enter ignored, Esc", Confirm, {"key enter", "key 5", "key esc"}, 0},
      {"receipt: Enter", Receipt, {"key enter"}, 1},
      {"receipt: centre of yes", Receipt, {"touch 227 168"}, 1},
      {"receipt: centre of no", Receipt, {"touch 75 168"}, 0},
      {"voucher: just inside the voucher button", Voucher, {"touch 161 150"}, 1},
      {"voucher: centre of direct top-up", Voucher, {"touch 75 168"}, 0},
      {"voucher: between, then voucher", Voucher, {"touch 155 150", "touch 235 168"}, 1},
      {"voucher: between, then top-up", Voucher, {"touch 155 150", "touch 75 168"}, 0},
      {"voucher: key 1", Voucher, {"key 1"}, 1},
      {"voucher: key 2", Voucher, {"key 2"}, 0},
      {"voucher: Esc", Voucher, {"key 7", "key esc"}, -77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunScreen(c.screen, c.actions), c.answer);
  }
}

TEST(Dialogs, voucher_keys_write_their_diagnostic_words) {
  ScreenHome home;
  // The whole output is compared, so a voucher screen that printed anything besides its word would
  // fail. Esc answers -77 but writes the word without the minus sign.
  struct Case {
    const char* key;
    const char* out;
  } cases[] = {{"key 1", "QELKEY_1369 "}, {"key 2", "QELKEY_2 "}, {"key esc", "QELKEY_77 "}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    RunScreen(Voucher, {c.key});
    // RunScreen has joined the screen's thread by now, so all it wrote is in the captured text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
  }
}

TEST(Dialogs, time_limits_answer_after_ten_and_twenty_seconds_and_keys_restart_them) {
  ScreenHome home(50);
  struct Case {
    const char* name;
    Screen screen;
    uint32_t key_at;  // platform ms after the start; 0: no key
    int answer;
    uint32_t at_least;
  } cases[] = {
      {"yes/no", YesNo, 0, -2, 10000},         {"yes/no, Enter at 6 s restarts", YesNo, 6000, -2, 16000},
      {"confirmation", Confirm, 0, -2, 10000}, {"receipt", Receipt, 0, -2, 10000},
      {"voucher", Voucher, 0, -77, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t start = sysGetTimerCount();
    int result = 1000;
    ScreenThread t([&] { result = c.screen(); });
    t.WaitShown();
    if (c.key_at) {
      while (sysGetTimerCount() - start < c.key_at) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pc::control_dispatch("key enter");
    }
    t.Join();
    uint32_t took = sysGetTimerCount() - start;
    EXPECT_EQ(result, c.answer);
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.at_least + 4000);
  }
}

TEST(Dialogs, question_screens_draw_title_picture_and_lines_in_order) {
  ScreenHome home;
  int fh = 0;
  // The expected positions below are built from this font's height, so the file and size must
  // match what the screens use for their lines.
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", 25);
  font->GetHeight(font, &fh);

  // The yes/no picture is laid over the title without clearing it.
  ScreenThread t([] { UiAskYesNo("پرسش", "first", "second", "خیر", "بلی", 0); });
  t.WaitShown();
  // The frame is taken while the screen still waits for its answer; the key that ends it is sent
  // only after the checks.
  Frame f = CurrentFrame();
  // Both pictures are still listed and the title's text is found below, which shows that the
  // second picture did not wipe what was under it.
  EXPECT_EQ(Pictures(f), (std::vector<std::string>{"../images/header.png", "../images/BillAmount.png"}));
  const FrameItem* title = f.find_text(ToVisualText("پرسش"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fg, kWhite);
  ASSERT_NE(f.find_text("first"), nullptr);
  EXPECT_EQ(f.find_text("first")->at_y, fh + 20);
  EXPECT_EQ(f.find_text("first")->fg, kBlack);
  // The second line sits fh + 7 below the first: fh + 20 + fh + 7 = 2 * fh + 27.
  EXPECT_EQ(f.find_text("second")->at_y, 2 * fh + 27);
  pc::control_dispatch("key esc");
  t.Join();

  // One line goes lower; the receipt picture covers the title it follows.
  ScreenThread r([] { UiAskPrintReceipt("پرسش", "only", nullptr); });
  r.WaitShown();
  f = CurrentFrame();
  EXPECT_EQ(Pictures(f), std::vector<std::string>{"../images/yesnoreceipt.png"});
  // Text covered by a later picture no longer counts as shown, so the title cannot be found
  // although it was passed in.
  EXPECT_EQ(f.find_text(ToVisualText("پرسش")), nullptr);
  // A single line starts 20 pixels lower than the first of two, at fh + 40 instead of fh + 20.
  EXPECT_EQ(f.find_text("only")->at_y, fh + 40);
  pc::control_dispatch("key esc");
  r.Join();
}

TEST(Dialogs, confirmation_kinds_draw_their_picture_and_text) {
  ScreenHome home;
  // Kind 4 has a test of its own below, because it shows the transaction record. Kinds 1 and 3
  // draw the text passed in, and kind 3 also writes it to the output. Kind 10 has no picture, yet
  // the screen still opens and waits for an answer.
  struct Case {
    int kind;
    std::vector<std::string> pictures;
    int text_y;  // -1: the text is not drawn
    std::string out;
  } cases[] = {
      {1, {"../images/BillAmount.png"}, 100, ""},
      {2, {"../images/Config_ok.png"}, -1, ""},
      {3, {"../images/Balance.png"}, 115, "amount:1,000 \n"},
      {5, {"../images/Confirm_DeleteAll.png"}, -1, ""},
      {6, {"../images/Confirm_Setting.png"}, -1, ""},
      {7, {"../images/Voucher_Type.png"}, -1, ""},
      {8, {"../images/Confirm_GetParam.png"}, -1, ""},
      {9, {"../images/Confirm_Delete_Reversal.png"}, -1, ""},
      {10, {}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    testing::internal::CaptureStdout();
    // Starting from 1000 makes the 0 checked below a real answer to Esc and not a leftover.
    int result = 1000;
    ScreenThread t([&] { result = UiShowConfirmPicture("1,000", 0, c.kind); });
    t.WaitShown();
    Frame f = CurrentFrame();
    pc::control_dispatch("key esc");
    t.Join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(result, 0) << "still waits for an answer";
    EXPECT_EQ(Pictures(f), c.pictures);
    const FrameItem* text = f.find_text("1,000");
    // For a negative text_y the text must be missing from the frame, even though it is passed to
    // every kind.
    if (c.text_y < 0) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      // The position may lie up to 9 pixels below the listed one, so only the rough place of the
      // text is fixed here.
      EXPECT_GE(text->at_y, c.text_y);
      EXPECT_LT(text->at_y, c.text_y + 10);
      EXPECT_EQ(text->fg, kBlack);
    }
  }
}

TEST(Dialogs, approved_transaction_confirmation_shows_the_record_and_plays_the_melody) {
  ScreenHome home;
  // The record is global to the process, so fields left by an earlier test are cleared before the
  // ones shown are filled in.
  std::memset(&g_TranObj, 0, sizeof g_TranObj);
  std::strcpy(g_TranObj.szTranDate, "20240902");
  std::strcpy(g_TranObj.IsoFields.szLocalTime, "123456");
  std::strcpy(g_TranObj.IsoFields.szPan, "6037991234567890");
  std::strcpy(g_TranObj.IsoFields.szTraceNo, "000123");
  std::strcpy(g_TranObj.IsoFields.szRrn, "412345678901");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000001250000");
  std::strcpy(g_TranObj.szIssuerName, "ملی");
  pc::clear_tones();
  testing::internal::CaptureStdout();
  int result = 1000;
  // The text argument is null: what this kind shows comes from g_TranObj, which must therefore be
  // filled before the thread starts.
  ScreenThread t([&] { result = UiShowConfirmPicture(nullptr, 1, 4); });
  t.WaitShown();
  Frame f = CurrentFrame();
  pc::control_dispatch("touch 227 168");
  t.Join();
  // The melody plays on a thread of its own and may outlast the screen, so joining the screen is
  // not enough. The loop polls for up to 200 x 10 ms = 2 s and stops once four tones are recorded.
  for (int i = 0; i < 200 && pc::tones().size() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("thread ok "), std::string::npos);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Pictures(f), std::vector<std::string>{"../images/Display_Ok.png"});
  // The date 20240902 appears in the Persian calendar as 1403/06/12. The card number keeps its
  // first six and last four digits with the six between masked, and trace and reference numbers
  // share one line.
  for (const char* text : {"1403/06/12", "12:34:56", "603799******7890", "000123/412345678901"})
    EXPECT_NE(f.find_text(text), nullptr) << text;
  EXPECT_NE(f.find_text(ToVisualText("ملی")), nullptr);
  // The leading zeros of 000001250000 are dropped and the digits grouped in threes. The text is
  // looked up in visual order, the form in which it is drawn.
  EXPECT_NE(f.find_text(ToVisualText("1,250,000 ریال")), nullptr);
  // The count is asserted before tones 0 and 3 are read, as indexing a shorter list would be
  // undefined.
  ASSERT_EQ(pc::tones().size(), 4u);
  EXPECT_EQ(pc::tones()[0].frequency, 4000u);
  EXPECT_EQ(pc::tones()[3].frequency, 3000u);
}

}  // namespace
