// Two-choice screens in the kit driver, answered with real taps through tslib
// ("touch X Y" on the control channel, touch y including the 24-pixel status bar)
// and keys; time-outs run on a sped-up platform clock. The yes/no screenshot is
// kept for a person to read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "frame_items.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

// One screen to start: args[0] is the name the screen was registered under and the rest are its
// own arguments; picture is the file name, spelled as the screen draws it, whose presence in a
// frame shows that the screen is up.
struct DriverRun {
  std::vector<std::string> args;
  const char* picture;
};

// Starts the driver on a screen and waits until its picture is shown.
bool StartShown(TerminalProcess& t, const DriverRun& r) {
  t.SetExecutable("Tests/driver/kit_driver", r.args);
  t.Start();
  if (!t.WaitReady()) return false;
  // Polls 500 times with 20 ms between tries, so a picture that never appears gives false after a
  // little over ten seconds instead of hanging the test.
  for (int i = 0; i < 500; ++i) {
    for (const FrameItem& p : ParseFrame(t.Command("frame")).pictures())
      if (p.file == r.picture) {
        // The frame is visible from the flip on, while the screen may still be on its way to its
        // input loop (ExitChoice flushes the keypad after flipping); the pause lets it get there
        // before the first tap.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// "-" reaches the screen as a null title, so the two texts after it are the question's lines; "0"
// is ENTER_MEANS_YES.
const DriverRun kYesNo{{"yes-no", "0", "-", "حذف تراکنش", "آیا مطمئن هستید؟"}, "../images/BillAmount.png"};
const DriverRun kConfirm{{"confirm", "9", "0"}, "../images/Confirm_Delete_Reversal.png"};
const DriverRun kReceipt{{"receipt-question"}, "../images/yesnoreceipt.png"};
const DriverRun kVoucher{{"voucher-type"}, "../images/Voucher_Type.png"};
const DriverRun kExit{{"exit-choice"}, "../images/Exit.png"};

TEST(DialogsE2e, a_tap_on_each_drawn_button_gives_its_answer) {
  // Actions are sent in order and only the last should answer. In the exit case x 155 lies between
  // the areas 0 to 150 and 160 to 310, so ExitChoice resets the touch and keeps waiting until 235
  // hits the right one.
  struct Case {
    const char* name;
    const DriverRun* run;
    std::vector<std::string> actions;
    // The driver prints a space after the code even when the text is empty; matching it keeps
    // "RESULT 1 " from accepting a longer number such as 10.
    const char* result;
  } cases[] = {
      {"yes/no: yes centre", &kYesNo, {"touch 227 168"}, "RESULT 1 "},
      {"yes/no: no centre", &kYesNo, {"touch 75 168"}, "RESULT 0 "},
      {"yes/no: (151,150) nothing, then (153,150)", &kYesNo, {"touch 151 150", "touch 153 150"}, "RESULT 1 "},
      {"yes/no: (149,150)", &kYesNo, {"touch 149 150"}, "RESULT 0 "},
      {"confirmation: yes centre", &kConfirm, {"touch 227 168"}, "RESULT 1 "},
      {"confirmation: no centre", &kConfirm, {"touch 75 168"}, "RESULT 0 "},
      {"receipt: yes centre", &kReceipt, {"touch 227 168"}, "RESULT 1 "},
      {"receipt: no centre", &kReceipt, {"touch 75 168"}, "RESULT 0 "},
      {"voucher: (161,150)", &kVoucher, {"touch 161 150"}, "RESULT 1 "},
      {"voucher: top-up centre", &kVoucher, {"touch 75 168"}, "RESULT 0 "},
      {"voucher: voucher centre", &kVoucher, {"touch 235 168"}, "RESULT 1 "},
      {"exit: restart centre", &kExit, {"touch 75 168"}, "RESULT 0 restart"},
      {"exit: end centre", &kExit, {"touch 235 168"}, "RESULT 1 end"},
      {"exit: between, then end", &kExit, {"touch 155 168", "touch 235 168"}, "RESULT 1 end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver runs a single screen and exits, so each case needs a process of its own.
    TerminalProcess t;
    ASSERT_TRUE(StartShown(t, *c.run)) << t.Output();
    for (const std::string& a : c.actions) {
      EXPECT_EQ(t.Command(a), "OK") << a;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(t.WaitOutput(c.result, 5000)) << t.Output();
    // The driver exits 0 whatever the answer was; this checks that it ended normally, while the
    // RESULT line carries the answer.
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

TEST(DialogsE2e, ten_seconds_give_minus_two_and_the_voucher_screen_minus_77_after_twenty) {
  struct Case {
    const DriverRun* run;
    const char* result;
  } cases[] = {{&kYesNo, "RESULT -2 "}, {&kConfirm, "RESULT -2 "}, {&kVoucher, "RESULT -77 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run->args[0]);
    TerminalProcess t;
    ASSERT_TRUE(StartShown(t, *c.run)) << t.Output();
    // Sped up only once the picture is shown, so start-up runs at normal speed. At 20 times, ten
    // platform seconds take about 0.5 s and twenty about 1 s, well inside the 5000 ms wait below.
    EXPECT_EQ(t.Command("timescale 20"), "OK");
    // 9 s of platform time: no answer yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(t.Output().find("RESULT"), std::string::npos);
    EXPECT_TRUE(t.WaitOutput(c.result, 5000)) << t.Output();
    EXPECT_EQ(t.WaitExit(), 0);
  }
}

TEST(DialogsE2e, yes_no_screenshot_shows_the_question_over_the_picture) {
  TerminalProcess t;
  ASSERT_TRUE(StartShown(t, kYesNo)) << t.Output();
  Frame f = ParseFrame(t.Command("frame"));
  // The title is null, so just the two question lines count as texts.
  EXPECT_EQ(f.text_strings().size(), 2u);
  for (const FrameItem& p : f.pictures()) EXPECT_TRUE(p.loaded) << p.file;
  ASSERT_EQ(t.Command("screenshot yes_no.png").substr(0, 2), "OK");
  std::string keep = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(keep);
  // Overwrites the copy of an earlier run, which would otherwise make copy_file throw.
  fs::copy_file(t.path("screens/yes_no.png"), keep + "/yes_no.png", fs::copy_options::overwrite_existing);
  // Esc answers no, which also lets the driver finish.
  EXPECT_EQ(t.Command("key esc"), "OK");
  EXPECT_TRUE(t.WaitOutput("RESULT 0 ")) << t.Output();
}

}  // namespace
