// The further toolkit screens and editors in the kit driver, driven over the
// control channel: each is shown (its picture or text in the frame), saved as a
// screenshot for the gallery, answered by keys or a swipe, and its answer read
// from the driver's output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

// One row of the table below. A row gets its own driver process: the screen is awaited, the
// commands are sent in order, and the answer is then looked for in the process output.
struct ScreenCase {
  // The first entry also names the screenshot files and the failure trace, so it must be present,
  // and two rows sharing it would overwrite each other's gallery pictures.
  std::vector<std::string> args;  // kit driver screen and arguments
  std::string shown;              // a frame needle once the screen is up
  // A "key " entry is pressed, "pause 900" sleeps 900 ms, and other text goes to the control
  // channel as it stands and must answer OK.
  std::vector<std::string> keys;  // control commands in turn ("key 2", "swipe ...")
  // Looked for just before the last command, because that one usually closes the screen. A text
  // here also causes a second screenshot.
  std::string typedShown;         // a frame needle after the keys but the last ("" none)
  std::string result;             // the driver's RESULT line
};

const char kMelliTrack[] = "6037991234567890=29121010000000000";

// Where the result is a key, it is its character code: 13 for Enter, 27 for Esc, 49 for '1'. In
// "text-rows" the 9 comes first and the answer is still 49, so 9 does not end that screen. In
// "modem-settings" 0, 2, 1 and Enter give 021, the next Enter alone accepts 6000000000, and 1, 4
// and Enter pick the entry shown as 14, which is 2400.
const ScreenCase kCases[] = {
    {{"terminal-info"}, "\"text\":\"6000230000\"", {"key enter"}, "", "RESULT 13 \n"},
    {{"lines"}, "header.png", {"key esc"}, "", "RESULT 27 \n"},
    {{"another-item"}, "button_YES_FARSI.png", {"key enter"}, "", "RESULT 1 \n"},
    {{"fuel-balance", "1"}, "fuelbalance.png", {"key esc"}, "", "RESULT 0 \n"},
    {{"bill-input"}, "billinput.png", {"key 2"}, "", "RESULT 0 \n"},
    {{"voucher-kind"}, "vouchertype.png", {"key 1"}, "", "RESULT 0 \n"},
    {{"fuel-card"}, "fuelcard.png", {std::string("swipe ") + kMelliTrack}, "", "RESULT 1 \n"},
    {{"confirm-key", "1"}, "Confirm_GetParam.png", {"key 5", "key enter"}, "", "RESULT 0 \n"},
    {{"masked-input"},
     "header.png",
     {"key 1", "key 2", "key 3", "key 4", "key enter"},
     "\"text\":\"****\"",
     "RESULT 0 length 4\n"},
    {{"input-mode", "1"}, "header.png", {"key 4", "key 2", "key enter"}, "\"text\":\"42\"", "RESULT 0 42\n"},
    {{"date-dashed"},
     "header.png",
     {"key 1", "key 4", "key 0", "key 2", "key 1", "key 1", "key enter"},
     "\"text\":\"14-02-11\"",
     "RESULT 0 140211\n"},
    {{"alpha"}, "header.png", {"key 2", "key 2", "key mode", "key 3", "key 3", "key enter"}, "", "RESULT 1 Ad\n"},
    {{"farsi"}, "header.png", {"key 2", "key 2", "key 2", "key enter"}, "", "RESULT 1 ت\n"},
    {{"time"},
     "Report_FromHour.png",
     {"key 0", "key 9", "key 3", "key 0", "key enter"},
     "\"text\":\"09:30\"",
     "RESULT 1 09:30\n"},
    {{"number-line"}, "\"kind\"", {"key enter", "key 4", "key 2", "key enter"}, "\"text\":\"42\"", "RESULT 42 \n"},
    // The error tone plays before the key wait: the key comes after it.
    {{"latin-message", "3"}, "icon_error.png", {"pause 900", "key enter"}, "", "RESULT 13 \n"},
    {{"latin-lines"}, "\"text\":\"PLEASE WAIT\"", {"key esc"}, "", "RESULT 27 \n"},
    {{"text-rows"}, "GPRS", {"key 9", "key 1"}, "", "RESULT 49 \n"},
    {{"text-menu"}, "\"text\":\"1.SALE\"", {"key down", "key down", "key enter"}, "", "RESULT 2 \n"},
    {{"text-input"}, "ENTER NUMBER", {"key 4", "key 2", "key mode", "key enter"}, "\"text\":\"4A\"", "RESULT 0 4A\n"},
    {{"text-amount"},
     "AMOUNT",
     {"key 1", "key 2", "key 5", "key 0", "key 0", "key 0", "key 0", "key enter"},
     "1,250,000",
     "RESULT 0 1250000\n"},
    {{"modem-settings"},
     "\"mode\":81",
     {"key 0", "key 2", "key 1", "key enter", "key enter", "key 1", "key 4", "key enter"},
     "\"text\":\"14.  2400\"",
     "RESULT 0 021 6000000000 2400\n"},
    {{"hardware-check"}, "\"mode\":81", {"key enter"}, "", "RESULT 0 \n"},
};

TEST(ToolkitScreensE2e, fatal_error_screen_stays_until_the_terminal_is_restarted) {
  TerminalProcess term;
  term.SetExecutable("Tests/driver/kit_driver", {"fatal-error"});
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_TRUE(WaitFrameTextOn(term, "THEN RESTART POS")) << term.Command("frame");
  // One snapshot serves the three checks that follow.
  std::string frame = term.Command("frame");
  EXPECT_NE(frame.find("File:Sale.cpp,"), std::string::npos) << frame;
  EXPECT_NE(frame.find("Line:120,"), std::string::npos);
  EXPECT_NE(frame.find("Ret:0"), std::string::npos);
  term.Command("screenshot toolkit-fatal-error.png");
  term.Command("key enter");
  // Gives the process time to end if Enter did close the screen; checked at once, it could still
  // be running on its way out.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(term.Running()) << "no key leaves it";
  if (const char* keep = getenv("QEL_GALLERY_DIR"))
    WriteFileBytes(std::string(keep) + "/toolkit-fatal-error.png",
                   ReadFileBytes(term.path("screens/toolkit-fatal-error.png")));
  // This screen does not end by itself, so there is no exit status to wait for.
  term.Kill();
}

// A failed ASSERT leaves the whole test, so later rows are not run; a failed EXPECT lets the row
// and the loop go on.
TEST(ToolkitScreensE2e, each_screen_is_shown_saved_and_answered) {
  for (const ScreenCase& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    TerminalProcess term;
    term.SetExecutable("Tests/driver/kit_driver", c.args);
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    ASSERT_TRUE(WaitFrameTextOn(term, c.shown)) << term.Command("frame");
    std::string shot = "toolkit-" + c.args[0] + ".png";
    // Taken before any key, while the screen is surely still up. Only the start of the reply is
    // compared, so text after OK is accepted.
    EXPECT_EQ(term.Command("screenshot " + shot).rfind("OK", 0), 0u);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      // For "date-dashed", with seven commands, this holds at i = 6: six digits are typed and
      // Enter is still to come.
      if (i + 1 == c.keys.size() && !c.typedShown.empty()) {
        EXPECT_TRUE(WaitFrameTextOn(term, c.typedShown)) << term.Command("frame");
        term.Command("screenshot toolkit-" + c.args[0] + "-typed.png");
      }
      const std::string& k = c.keys[i];
      if (k.rfind("key ", 0) == 0)
        PressKeyOn(term, k.substr(4));
      else if (k.rfind("pause ", 0) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(atoi(k.c_str() + 6)));
      else
        EXPECT_EQ(term.Command(k), "OK") << k;
    }
    EXPECT_TRUE(term.WaitOutput(c.result)) << term.Output();
    EXPECT_EQ(term.WaitExit(), 0);
    // The picture is a file in the terminal's directory, so it can be read after the process has
    // ended.
    std::string png = ReadFileBytes(term.path("screens/" + shot));
    EXPECT_EQ(png.substr(1, 3), "PNG");
    if (c.args[0] == "voucher-kind") {
      EXPECT_NE(term.Output().find("iRet = NO; "), std::string::npos);
    }
    // The typed digits must not reach the output; the result tells only their length.
    if (c.args[0] == "masked-input") {
      EXPECT_EQ(term.Output().find("1234"), std::string::npos);
    }
    if (const char* keep = getenv("QEL_GALLERY_DIR")) {
      WriteFileBytes(std::string(keep) + "/" + shot, png);
      // Rows without a typedShown text made no such file, and an empty read is not copied.
      std::string typed = ReadFileBytes(term.path("screens/toolkit-" + c.args[0] + "-typed.png"));
      if (!typed.empty()) WriteFileBytes(std::string(keep) + "/toolkit-" + c.args[0] + "-typed.png", typed);
    }
  }
}

}  // namespace
