// The market and sale-algorithm screens run by the kit driver in a fresh home and
// driven key by key over the control channel, as a person would: the bad market
// data message, the shop and price lists with the price confirmed, a count that
// makes the amount too long, the installment lists, the medicine plan whose total
// is wrong, and the BIN-dependent price list and discount. The screenshots are
// kept for a person to look at (<build>/Tests/e2e-screens).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "MessageScreens.h"
#include "VisualText.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Builds the piece of the frame reply that holds one complete text item. The closing quote makes
// the match exact at the end: waiting for "1" this way is not satisfied by an item "12".
std::string Drawn(const std::string& text) {
  // A static initialiser runs once per process, so the mutex is set up at the first call, before
  // ToVisualText is used, however many tests follow.
  static bool ready = (InitTextMutex(), true);
  (void)ready;
  return "\"text\":\"" + std::string(ToVisualText(text.c_str())) + "\"";
}

std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

// One screen: wait for its text, take a screenshot when named, press the keys.
struct Step {
  std::string shows;
  std::vector<std::string> keys;
  // Empty means no screenshot, so a step can leave this member out.
  std::string screenshot = "";
};

// The settings are import lines separated by newlines, and the last one needs no newline because
// Start adds it.
struct DriverRun {
  std::string settings;
  std::vector<std::string> args;
};

// Each test gets its own fixture object and with it a new TerminalProcess. The order is Start,
// then Play or single keys, then ExpectResult, which waits for the process to end.
class MarketScreens : public ::testing::Test {
 protected:
  // Starts the kit driver on screen with settings added to the provisioning.
  void Start(const DriverRun& run) {
    std::string import = ReadFileBytes(term_.path("appcfg/QELPOS.txt"));
    // Written before the process starts, with the existing provisioning kept in front. The leading
    // newline stops the first added setting from joining an unterminated last line.
    WriteFileBytes(term_.path("appcfg/QELPOS.txt"), import + "\n" + run.settings + "\n");
    term_.SetExecutable("Tests/driver/kit_driver", run.args);
    term_.Start();
    ASSERT_TRUE(term_.WaitReady()) << term_.Output();
  }
  void Play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      // A screen that doesn't appear ends Play at once, so its keys are not sent to whatever is
      // shown instead.
      ASSERT_TRUE(WaitFrameTextOn(term_, Drawn(s.shows))) << s.shows << "\n" << term_.Command("frame");
      // Taken before the keys, which may replace the screen.
      if (!s.screenshot.empty()) Screenshot(s.screenshot);
      for (const std::string& k : s.keys) {
        // An entry of several characters starting with a digit is typed digit by digit, so "36"
        // becomes 3 and 6; "3" and "enter" are single key presses. The cast matters because
        // isdigit is undefined for negative char values.
        if (k.size() > 1 && isdigit(static_cast<unsigned char>(k[0])))
          TypeKeysOn(term_, k);
        else
          PressKeyOn(term_, k);
      }
    }
  }
  void Screenshot(const std::string& name) {
    ASSERT_EQ(term_.Command("screenshot " + name).substr(0, 2), "OK");
    fs::copy_file(term_.path("screens/" + name), KeepDir() + "/" + name, fs::copy_options::overwrite_existing);
  }
  void ExpectResult(const std::string& result) {
    // The newline makes the end of the line exact: "72 amount= name=" passes only when the name is
    // empty.
    ASSERT_TRUE(term_.WaitOutput("RESULT " + result + "\n")) << term_.Output();
    EXPECT_EQ(term_.WaitExit(), 0);
  }
  TerminalProcess term_;
};

const char kMarket[] =
    "MARKET.COUNT_ID=2\n"
    "MARKET._1.NAME=داروخانه مرکزی\n"
    "MARKET._2.NAME=فروشگاه لوازم خانگی\n"
    "MARKET.COUNT_AMOUNT=3\n"
    "MARKET._1.AMOUNT=50000\n"
    "MARKET._2.AMOUNT=1250000\n"
    "MARKET._3.AMOUNT=99999999999\n";

TEST_F(MarketScreens, bad_market_data_shows_its_message_for_nine_seconds) {
  Start({"SALE_ALGORITHM.DATA1=11*1*2*3*4*5*6*7*8*9*10*11\nMARKET._1.AMOUNT=KEPT", {"market-menu"}});
  ASSERT_TRUE(WaitFrameTextOn(term_, Drawn("دیتای دریافتی دارای اشکال است"))) << term_.Command("frame");
  // The clock starts when the text is seen, a little after it was drawn, and stops after the
  // process has ended. The limits of 8.5 and 11 seconds leave room for both delays.
  auto shown = Clock::now();
  Frame f = ParseFrame(term_.Command("frame"));
  bool warning = false;
  for (const FrameItem& p : f.pictures()) warning |= p.file == MsgPicture(MSG_WARNING);
  EXPECT_TRUE(warning) << "message kind 2";
  Screenshot("market_bad_data.png");
  // No key is sent, so the message has to end by itself.
  ExpectResult("0 count=11");
  auto took = Clock::now() - shown;
  EXPECT_GE(took, std::chrono::milliseconds(8500));
  EXPECT_LE(took, std::chrono::milliseconds(11000));
}

TEST_F(MarketScreens, shop_then_confirmed_price) {
  Start({kMarket, {"market-alg56", "1"}});
  Play({{"انتخاب شناسه", {"2"}, "market_shops.png"},
        {"انتخاب مبلغ", {"2"}, "market_prices.png"},
        {"مبلغ 1,250,000 ریال", {"enter"}, "market_confirm.png"}});
  // The amount comes back as twelve digits with leading zeros: 1250000 becomes 000001250000.
  ExpectResult("0 amount=000001250000 name=فروشگاه لوازم خانگی");
}

// The third price has eleven digits: 99,999,999,999 times 3 is 299,999,999,997, which has twelve.
// The confirmation still appears, and the refusal comes after Enter, with both fields empty.
TEST_F(MarketScreens, a_count_that_makes_twelve_digits_is_refused) {
  Start({kMarket, {"market-amount", "1", "0", "1", "1"}});
  Play({{"نام مارکت", {"3"}, "market_names.png"},
        {"تعداد  را وارد کنید", {"3", "enter"}, "market_count.png"},
        {"مبلغ 299,999,999,997 ریال", {"enter"}}});
  ExpectResult("72 amount= name=");
}

TEST_F(MarketScreens, long_shop_names_keep_the_record_around_them) {
  std::string name;
  for (int i = 0; i < 74; ++i) name += "ش";
  Start({"MARKET.COUNT_ID=1\nMARKET._1.NAME=" + name, {"market-item", "0", "2"}});
  // The row shows the name's first 64 letters (128 bytes: the longest line drawn).
  Play({{name.substr(0, 128), {"1"}, "market_long_name.png"}});
  // The 74 letters take 148 bytes in UTF-8, two each. The record keeps 48 bytes, or 24 whole
  // letters, and the values printed after the name show that the rest did not run over them.
  ExpectResult("0 amount= name=" + name.substr(0, 48) + " campaign=-1 sheba=0");
}

TEST_F(MarketScreens, one_installment_count_has_no_other_line) {
  Start({"SALE_ALGORITHM.DATA1=1*6", {"installment-count"}});
  Play({{"تعداد اقساط را انتخاب کنید", {}, "installment_one.png"}});
  Frame f = ParseFrame(term_.Command("frame"));
  // ToVisualText is called directly here, relying on Play having gone through Drawn and set up the
  // mutex.
  EXPECT_EQ(f.find_text(ToVisualText("سایر اقساط")), nullptr);
  EXPECT_NE(f.find_text("6"), nullptr);
  PressKeyOn(term_, "enter");
  ExpectResult("1 inst=6");
}

TEST_F(MarketScreens, installment_count_typed_then_its_identifier) {
  // The first number says how many counts follow: 6, 12 and 100 take rows 1 to 3, so key 4 picks
  // the line for other counts.
  Start({"SALE_ALGORITHM.DATA1=3*6*12*100", {"installment-count"}});
  Play({{"سایر اقساط", {"4"}, "installment_list.png"},
        {"لطفا تعداد قسط را وارد کنید", {"36", "enter"}, "installment_typed.png"}});
  ExpectResult("1 inst=36");
}

TEST_F(MarketScreens, installment_identifier) {
  Start({"", {"installment-id", "100"}});
  Play({{"لطفا شناسه را وارد کنید", {"987654321", "enter"}, "installment_id.png"}});
  ExpectResult("1 inst=100|987654321");
}

TEST_F(MarketScreens, medicine_plan_with_a_wrong_total) {
  // The three amounts typed below add up to 1000 + 1000 + 999 = 2999, one short of this total of
  // 3000.
  Start({"", {"talvek-plan", "000000003000"}});
  Play({{"شماره فاکتور", {"4411", "enter"}, "talvek_invoice.png"},
        {"تعداد اقساط", {"3", "enter"}, "talvek_count.png"},
        {"مبلغ قسط  اول", {"1000", "enter"}, "talvek_amount.png"},
        {"تاریخ قسط  اول", {"enter"}, "talvek_date.png"},
        {"مبلغ قسط  دوم", {"1000", "enter"}},
        {"تاریخ قسط  دوم", {"enter"}},
        {"مبلغ قسط  سوم", {"999", "enter"}},
        {"تاریخ قسط  سوم", {"enter"}},
        {"جمع مبلغ نادرست", {}, "talvek_wrong_total.png"}});
  // The dates are accepted as offered and not fixed by the test, so the result is checked in two
  // parts around them instead of through ExpectResult.
  ASSERT_TRUE(term_.WaitOutput("RESULT 0 inst=3|4411|")) << term_.Output();
  EXPECT_NE(term_.Output().find(",999| plan=0 count=3\n"), std::string::npos) << term_.Output();
  EXPECT_EQ(term_.WaitExit(), 0);
}

TEST_F(MarketScreens, price_list_of_the_card_bin) {
  // The card starts with 610433, the second BIN listed, so key 2 gives 40000 from the later prices
  // and not 20000.
  Start({"SALE_ALGORITHM.DATA1=6$2*10000*20000*30000*40000$#2*603799*610433", {"amount-by-bin", "6104331234567890"}});
  Play({{"مبلغ را انتخاب کنید", {"2"}, "bin_prices.png"}});
  ExpectResult("1 amount=000000040000");
  // Searched after the process has ended, so the whole output is covered.
  EXPECT_EQ(term_.Output().find("6104331234567890"), std::string::npos) << "the card number is not shown";
}

TEST_F(MarketScreens, discount_of_the_card_bin) {
  Start({"SALE_ALGORITHM.DATA1=6$10$#2*603799*610433", {"bin-discount", "6104331234567890", "000000067890"}});
  // Ten percent off 67890 leaves 61101; the expected 61110 is the next multiple of ten above it.
  ExpectResult("1 amount=000000061110 orig=000000067890");
}

}  // namespace
