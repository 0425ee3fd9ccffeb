// Card intake in the real program (the kit driver's card-wait screen), swiped
// through the control channel: two acquirers listing the card's range give the
// acquirer list, an issuer listing it twice shows twice in the issuer list, an
// unsupported card is refused with its text, and with the default provisioning
// (terminal management never ran) a test card is refused and the wait goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "MessageScreens.h"
#include "VisualText.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

const std::string kMelliTrack = "6037991234567890=29121010000000000";

class CardIntakeE2e : public testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }

  // Starts the card wait with lines added to the default provisioning.
  void Start(const std::string& extraConfig) {
    const std::string cfg = term_.path("appcfg/QELPOS.txt");
    WriteFileBytes(cfg, ReadFileBytes(cfg) + extraConfig);
    term_.SetExecutable("Tests/driver/kit_driver", {"card-wait", "60"});
    term_.Start();
    ASSERT_TRUE(term_.WaitReady()) << term_.Output();
    ASSERT_TRUE(WaitFrameTextOn(term_, MsgPicture(MSG_SWIPE_CARD))) << term_.Command("frame");
  }
  // Waits until the frame shows the texts (logical order) in this order, rows
  // below the title; the frame's texts.
  std::vector<std::string> WaitTexts(const std::vector<std::string>& wanted) {
    std::vector<std::string> visual;
    for (const std::string& w : wanted) visual.push_back(ToVisualText(w.c_str()));
    std::vector<std::string> texts;
    for (int i = 0; i < 500; ++i) {
      texts.clear();
      for (const FrameText& t : FrameTexts(term_.Command("frame"))) texts.push_back(t.text);
      if (texts == visual) break;
      usleep(20 * 1000);
    }
    return texts;
  }
  static std::vector<std::string> Visual(const std::vector<std::string>& logical) {
    std::vector<std::string> v;
    for (const std::string& l : logical) v.push_back(ToVisualText(l.c_str()));
    return v;
  }
  void TearDown() override {
    const std::string out = term_.Output();
    EXPECT_EQ(out.find("1234567890"), std::string::npos) << "card data in the output";
  }

  TerminalProcess term_{"QELPOS"};
};

TEST_F(CardIntakeE2e, two_acquirers_listing_the_range_are_offered_and_the_choice_is_taken) {
  Start(
      "TERMINAL.NEEDTMS=1\n"
      "ACQS.COUNT=2\n"
      "ACQS._2.NAME=پذیرنده دوم\n"
      "ACQS._2.ISSUERS.COUNT=1\n"
      "ACQS._2.ISSUERS._1.ID=SECOND\n"
      "ACQS._2.ISSUERS._1.BINRANGES.COUNT=1\n"
      "ACQS._2.ISSUERS._1.BINRANGES._1=RANGE_1\n"
      "ISSUER.SECOND.NAME=صادرکننده دوم\n");
  ASSERT_EQ(term_.Command("swipe " + kMelliTrack), "OK");
  const std::vector<std::string> wanted = {"انتخاب پذیرنده", "شاپرک", "پذیرنده دوم"};
  EXPECT_EQ(WaitTexts(wanted), Visual(wanted)) << term_.Command("frame");
  EXPECT_EQ(term_.Command("screenshot card_acquirers.png").rfind("OK", 0), 0u);
  term_.Command("key 2");
  EXPECT_TRUE(term_.WaitOutput("RESULT 0 acq=2 issuer=صادرکننده دوم counter=0 read=1\n")) << term_.Output();
  EXPECT_EQ(term_.WaitExit(), 0);
}

TEST_F(CardIntakeE2e, an_issuer_listing_the_range_twice_shows_twice) {
  Start(
      "TERMINAL.NEEDTMS=1\n"
      "ACQS._1.ISSUERS._1.BINRANGES.COUNT=2\n"
      "ACQS._1.ISSUERS._1.BINRANGES._2=RANGE_1\n");
  ASSERT_EQ(term_.Command("swipe " + kMelliTrack), "OK");
  const std::vector<std::string> wanted = {"انتخاب صادرکننده", "بانک ملی", "بانک ملی"};
  EXPECT_EQ(WaitTexts(wanted), Visual(wanted)) << term_.Command("frame");
  EXPECT_EQ(term_.Command("screenshot card_issuers.png").rfind("OK", 0), 0u);
  term_.Command("key 2");
  EXPECT_TRUE(term_.WaitOutput("RESULT 0 acq=1 issuer=بانک ملی counter=0 read=1\n")) << term_.Output();
  EXPECT_EQ(term_.WaitExit(), 0);
}

TEST_F(CardIntakeE2e, an_unsupported_card_is_refused_with_its_text) {
  Start("TERMINAL.NEEDTMS=1\n");
  ASSERT_EQ(term_.Command("swipe 5022291012345678=99121010000"), "OK");
  const std::vector<std::string> wanted = {"کارت پشتیبانی نمی شود"};
  EXPECT_EQ(WaitTexts(wanted), Visual(wanted)) << term_.Command("frame");
  EXPECT_NE(term_.Command("frame").find(MsgPicture(MSG_ERROR_GENERAL)), std::string::npos);
  EXPECT_EQ(term_.Command("screenshot card_refused.png").rfind("OK", 0), 0u);
  EXPECT_TRUE(term_.WaitOutput("RESULT 12 acq=1 issuer= counter=0 read=0\n")) << term_.Output();
  EXPECT_EQ(term_.WaitExit(), 0);
}

TEST_F(CardIntakeE2e, with_terminal_management_never_run_a_known_card_is_refused_and_the_wait_goes_on) {
  Start("");  // the default provisioning: TERMINAL.NEEDTMS=0
  ASSERT_EQ(term_.Command("swipe 5894631234567890=2512101000"), "OK");
  ASSERT_TRUE(WaitFrameTextOn(term_, MsgPicture(MSG_ERROR_CONFIG))) << term_.Command("frame");
  // The wait goes on past the message's second; Esc ends it with nothing read.
  EXPECT_FALSE(term_.WaitOutput("RESULT", 1500)) << term_.Output();
  term_.Command("key esc");
  EXPECT_TRUE(term_.WaitOutput("RESULT 22 acq=1 issuer=بانک رفاه counter=0 read=0\n")) << term_.Output();
  EXPECT_EQ(term_.WaitExit(), 0);
}

}  // namespace
