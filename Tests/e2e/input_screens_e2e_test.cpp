// The input screens in the kit driver, driven over the control channel: the amount
// with its bank, the masked PIN, the date field, the daily service code keyed
// from the support tool's answer, and a wrong merchant password; no typed secret
// reaches the program's output.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

// The fatal assertion returns from this helper only, so a test goes on to its first frame wait
// even when the program never became ready.
void StartScreen(TerminalProcess& term, const std::vector<std::string>& args) {
  term.SetExecutable("Tests/driver/kit_driver", args);
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
}

// The size is checked before the signature: a PNG begins with eight signature bytes, the letters
// "PNG" at offsets 1 to 3, so a file holding no more than the signature fails too.
bool Screenshot(TerminalProcess& term, const std::string& name) {
  std::string reply = term.Command("screenshot " + name);
  std::string png = ReadFileBytes(term.path("screens/" + name));
  return reply.rfind("OK", 0) == 0 && png.size() > 8 && png.substr(1, 3) == "PNG";
}

TEST(InputScreensE2e, amount_is_grouped_with_the_bank_of_the_active_account) {
  TerminalProcess term;
  std::string import = ReadFileBytes(term.path("appcfg/QELPOS.txt"));
  // Written before the program starts. The leading newline keeps the first added key off an
  // unterminated last line. In the account number, the three digits after "IR00" are 017, Bank
  // Melli's code, which the frame check below relies on.
  WriteFileBytes(term.path("appcfg/QELPOS.txt"), import + "\nSHEBA.ACTIVE=2\nSHEBA._2.ID=IR000170000000000000000001\n");
  StartScreen(term, {"amount"});
  ASSERT_TRUE(WaitFrameTextOn(term, "GetAmount.png")) << term.Command("frame");
  TypeKeysOn(term, "1250000");
  // Waiting for the grouped text ensures all seven digits have arrived before the frame is
  // captured; the result further down is the same amount without commas.
  ASSERT_TRUE(WaitFrameTextOn(term, "\"text\":\"1,250,000\"")) << term.Command("frame");
  std::string frame = term.Command("frame");
  // "ملی" in visual order, shaped: Farsi yeh final, lam medial, meem initial.
  EXPECT_NE(frame.find("\"text\":\"\xEF\xAF\xBD\xEF\xBB\xA0\xEF\xBB\xA3\""), std::string::npos) << frame;
  EXPECT_TRUE(Screenshot(term, "amount.png"));
  term.Command("key enter");
  EXPECT_TRUE(term.WaitOutput("RESULT 0 1250000\n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(InputScreensE2e, pin_is_shown_as_stars_and_never_printed) {
  TerminalProcess term;
  StartScreen(term, {"pin", "1"});
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPin_Sale.png")) << term.Command("frame");
  TypeKeysOn(term, "8642");
  ASSERT_TRUE(WaitFrameTextOn(term, "\"text\":\"****\"")) << term.Command("frame");
  // Checked once four stars show, so every digit has been taken in by then.
  EXPECT_EQ(term.Command("frame").find("8642"), std::string::npos);
  EXPECT_TRUE(Screenshot(term, "pin.png"));
  term.Command("key enter");
  EXPECT_TRUE(term.WaitOutput("RESULT 0 length 4\n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.Output().find("8642"), std::string::npos) << term.Output();
  for (int port = 0; port < 4; ++port)
    EXPECT_EQ(ReadFileBytes(term.path("serial/port" + std::to_string(port))).find("8642"), std::string::npos);
}

TEST(InputScreensE2e, date_field_fills_in_as_digits_come) {
  TerminalProcess term;
  StartScreen(term, {"date"});
  ASSERT_TRUE(WaitFrameTextOn(term, "Report_Date2Date.png")) << term.Command("frame");
  term.Command("keys 14020");
  // Five digits fill the mask from the left: 1402 is the year, 0 the first month digit, and dashes
  // hold the open places. The keys 2, 0, 1 then complete 1402/02/01.
  ASSERT_TRUE(WaitFrameTextOn(term, "\"text\":\"1402/0-/--\"")) << term.Command("frame");
  EXPECT_TRUE(Screenshot(term, "date.png"));
  term.Command("key 2 0 1 enter");
  EXPECT_TRUE(term.WaitOutput("RESULT 1 1402/02/01\n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(InputScreensE2e, daily_service_code_from_the_support_tool_opens_and_a_wrong_one_does_not) {
  // Each pass has its own home and process, so the refused code cannot be affected by the accepted
  // one.
  for (bool right : {true, false}) {
    TerminalProcess term;
    StartScreen(term, {"daily-code", "پشتیبانی"});
    ASSERT_EQ(term.Command("timescale 10"), "OK");
    ASSERT_EQ(term.Command("clock set 250107095930"), "OK");  // 1403/10/18 09:59
    // The last two arguments, 18 and 9, are the Persian day and the hour of the clock set above;
    // they must change together with it.
    std::string cmd = BuildDir() + "/Tools/termctl/termctl --home " + term.home() + " service-code 300000001234 18 9";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char code[16] = {0};
    ASSERT_NE(fgets(code, sizeof code, p), nullptr);
    pclose(p);
    std::string typed = std::string(code).substr(0, 8);
    // Changes only the last digit and keeps it a digit, so the code always differs: 12345678
    // becomes 12345679, and a final 9 becomes 0.
    if (!right) typed[7] = typed[7] == '9' ? '0' : char(typed[7] + 1);
    ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
    TypeKeysOn(term, typed);
    term.Command("key enter");
    // A refusal is reported in the RESULT line alone; the driver exits with 0 either way.
    EXPECT_TRUE(term.WaitOutput(right ? "RESULT 0 \n" : "RESULT 1 \n")) << term.Output();
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(term.Output().find(typed), std::string::npos);
  }
}

TEST(InputScreensE2e, wrong_merchant_password_shows_the_message_then_refuses) {
  TerminalProcess term;
  StartScreen(term, {"user-password", "پذیرنده"});
  ASSERT_EQ(term.Command("timescale 10"), "OK");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Merchant.png")) << term.Command("frame");
  TypeKeysOn(term, "5555");
  term.Command("key enter");
  // The picture is awaited before the result because it is shown only for a while before the
  // screen ends.
  EXPECT_TRUE(WaitFrameTextOn(term, "Error_Password.png")) << term.Command("frame");
  EXPECT_TRUE(term.WaitOutput("RESULT -1 \n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.Output().find("5555"), std::string::npos);
}

}  // namespace
