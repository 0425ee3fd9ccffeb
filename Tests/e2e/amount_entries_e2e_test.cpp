// The purchase amount entries and the merchant choosers in the kit driver,
// driven key by key over the control channel in a fresh home: each screen is
// shown (its title or line in the frame), saved as a screenshot, answered, and
// what the record holds afterwards read from the driver's output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VisualText.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

// A frame needle for a Farsi text as the screen draws it.
std::string Drawn(const std::string& text) {
  // The static's initializer runs InitTextMutex once, on the first call, so the lock is ready
  // before ToVisualText is used in the test's own process.
  static bool ready = (InitTextMutex(), true);
  (void)ready;
  // The key and both quotes belong to the needle: the bare title "خرید" must not be taken for the
  // longer "خرید با شناسه".
  return "\"text\":\"" + std::string(ToVisualText(text.c_str())) + "\"";
}

// One step of a dialogue. A list is answered with empty keys and the row's digit in end; a field
// takes its digits in keys and "enter" or "esc" in end.
struct Screen {
  std::string shown;  // logical text on the screen
  std::string shot;   // screenshot name ("" none)
  std::string keys;   // digits typed, then end pressed
  std::string end;
};

// One run of the kit driver: args starts with the kit screen's name, and screens are answered in
// the order given. The result ends in a newline, so its last field is matched to its end:
// "share=2" does not accept "share=20".
struct Case {
  const char* what;
  std::string settings;  // added to the provisioning
  std::vector<std::string> args;
  std::vector<Screen> screens;
  std::string result;
};

// Only the second share carries a discount, and the case picks that one: 100000 typed becomes
// 90000 net, so 1000 here takes off ten percent.
const char kShares[] =
    "TASHIM.STATUS=1\nTASHIM.COUNT=3\nTASHIM._1.NAME=فروشگاه مرکزی\nTASHIM._2.NAME=شعبه دوم\n"
    "TASHIM._3.NAME=شعبه سوم\nTASHIM._2.OVERAL_DISCOUNT=1000\n";
// The first merchant has status 0 and is left out of the active account list, so key 1 there gives
// index=2, not 1.
const char kMerchants[] =
    "MUlTIMERCHANT.STATUS=1\nMUlTIMERCHANT.COUNT=3\nMUlTIMERCHANT.ENABLE_INDEX=3\n"
    "MUlTIMERCHANT._1.NAME=فروشگاه یک\nMUlTIMERCHANT._1.STATUS=0\n"
    "MUlTIMERCHANT._2.NAME=فروشگاه دو\nMUlTIMERCHANT._2.STATUS=1\nMUlTIMERCHANT._2.TID=22222222\n"
    "MUlTIMERCHANT._2.MID=222222222222222\n"
    "MUlTIMERCHANT._3.NAME=فروشگاه سه\nMUlTIMERCHANT._3.STATUS=1\nMUlTIMERCHANT._3.TID=33333333\n"
    "MUlTIMERCHANT._3.MID=333333333333333\n"
    "SEPAH._1.NAME=فروشگاه سپه\nSEPAH._1.TID=87654321\nSEPAH._1.MID=999888777666555\n"
    "SALE_ID.COUNT=2\nSALE_ID._1.NAME=شهریه\nSALE_ID._2.NAME=اجاره\n";

// Amounts are expected padded with zeros to 12 digits, but to 10 from iranian-amount. A refused
// confirmation gives 25 and still leaves the typed 5000 in the record.
const Case kCases[] = {
    {"share discount",
     kShares,
     {"purchase-amount", "1", "1"},
     {{"نام فروشگاه", "amount-share-list", "", "2"},
      {"خرید", "amount-purchase", "100000", "enter"},
      {"انعام", "", "", "enter"}},
     "RESULT 0 amount=000000090000 tip= typed=000000100000 net=000000090000 tashim=1 share=2\n"},
    {"campaign with bounds",
     "",
     {"purchase-amount", "1", "0", "type=32", "campaign=0:10:5000:20000"},
     {{"کمپین نقدی(مبلغ به ریال)", "amount-campaign", "50000", "enter"}},
     "RESULT 0 amount=000000050000 tip= typed= net= tashim=0 share=0\n"},
    {"campaign without a unit",
     "",
     {"purchase-amount", "1", "0", "type=32", "campaign=3:5:0:0"},
     {{"5درصد تخفیف اعمال می گردد", "amount-campaign-no-unit", "7", "enter"}},
     "RESULT 0 amount=000000000007 tip= typed= net= tashim=0 share=0\n"},
    {"confirmation refused",
     "TRANSACTION.CONFIRMATIONMSG.SALE=آیا خرید انجام شود؟\n",
     {"purchase-amount", "1", "0"},
     {{"خرید", "", "5000", "enter"}, {"آیا خرید انجام شود؟", "amount-confirm", "", "esc"}},
     "RESULT 25 amount=000000005000 tip= typed= net= tashim=0 share=0\n"},
    {"older entry",
     "",
     {"sale-amount-tip", "1", "0", "type=2"},
     {{"خرید با شناسه", "", "500", "enter"}},
     "RESULT 0 amount=000000000500 tip= typed= net= tashim=0 share=0\n"},
    {"iranian",
     "",
     {"iranian-amount"},
     {{"خرید ایرانی", "amount-iranian", "12345", "enter"}},
     "RESULT 0 amount=0000012345\n"},
    {"active account",
     kMerchants,
     {"active-account"},
     {{"حساب فعال", "merchant-active-account", "", "1"}},
     "RESULT 0 index=2 tid=22222222 mid=222222222222222 name=فروشگاه دو\n"},
    {"partner merchant",
     kMerchants,
     {"sepah-merchant", "1"},
     {{"شماره ترمینال=87654321", "merchant-partner", "", "enter"}},
     "RESULT 0 tid=87654321 mid=999888777666555\n"},
    {"fixed identifier",
     kMerchants,
     {"sale-id-fix"},
     {{"خرید شناسه دار", "merchant-sale-id", "", "2"}},
     "RESULT 0 id=اجاره\n"},
};

TEST(AmountEntriesE2e, each_entry_is_shown_saved_and_answered) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Constructed anew for each case, so settings and records of one case cannot reach the next.
    TerminalProcess term;
    std::string import = ReadFileBytes(term.path("appcfg/QELPOS.txt"));
    // The settings must be in place before Start. The newline between keeps the first added line
    // from joining an unterminated last line of the import.
    WriteFileBytes(term.path("appcfg/QELPOS.txt"), import + "\n" + c.settings);
    term.SetExecutable("Tests/driver/kit_driver", c.args);
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    for (const Screen& s : c.screens) {
      // Keys are sent only once the screen is seen. A screen that never comes ends the whole test,
      // later cases included.
      ASSERT_TRUE(WaitFrameTextOn(term, Drawn(s.shown))) << s.shown << "\n" << term.Command("frame");
      if (!s.shot.empty()) {
        EXPECT_EQ(term.Command("screenshot " + s.shot + ".png").rfind("OK", 0), 0u);
        std::string png = ReadFileBytes(term.path("screens/" + s.shot + ".png"));
        // A PNG file starts with one non-text byte, then these three letters.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        if (const char* keep = getenv("QEL_GALLERY_DIR"))
          WriteFileBytes(std::string(keep) + "/" + s.shot + ".png", png);
      }
      TypeKeysOn(term, s.keys);
      PressKeyOn(term, s.end);
    }
    EXPECT_TRUE(term.WaitOutput(c.result)) << term.Output();
    // The driver exits with 0 even when the screen's own result is not 0, as in the refused
    // confirmation.
    EXPECT_EQ(term.WaitExit(), 0);
  }
}

}  // namespace
