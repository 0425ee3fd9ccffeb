// The organisation sale screens run for real by the kit driver in a fresh home,
// driven key by key over the control channel: each case waits for the texts of
// its screens, presses its keys, saves a screenshot of the screens worth looking
// at (home/screens/) and checks what the record holds after.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MessageScreens.h"
#include "VisualText.h"
#include "frame_items.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tests are tables of Case rows that RunCase plays one after another, each in a driver process
// of its own. RunCase appends the row's settings to the import file, starts the driver with the
// row's arguments, walks the steps and checks the RESULT line. Drawn turns a screen's text into
// the fragment looked for in the frame reply, and a step's keys go out only after that wait. The
// output is returned to the test, which looks further into it for the bank services case.
std::string Drawn(const char* text) {
  // The initialiser of the static runs once, on the first call, so InitTextMutex comes before the
  // first ToVisualText and is not repeated.
  static bool ready = (InitTextMutex(), true);
  (void)ready;
  // The quotes at both ends make the match cover a whole text; without them the shrine menu's
  // purchase label could also be found inside its pre-purchase label.
  return "\"text\":\"" + std::string(ToVisualText(text)) + "\"";
}

// One screen: wait until it shows `shows`, save a screenshot when named, then
// the keys: "=DIGITS" types the digits and Enter, else key names one by one.
struct Step {
  const char* shows;
  // An empty string presses nothing: the step only waits, as for the refusal notice of the bank
  // services case.
  std::string keys;
  const char* screenshot = nullptr;
};

struct Case {
  const char* name;
  std::string settings;  // added to the provisioning
  std::vector<std::string> args;
  std::vector<Step> steps;
  std::string result;  // the start of the RESULT line after "RESULT "
};

// EXPECT is used throughout because gtest's ASSERT macros need a function returning void; after a
// failed wait the remaining keys are still sent.
std::string RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  TerminalProcess term;
  std::string import = ReadFileBytes(term.path("appcfg/QELPOS.txt"));
  // Written before Start, so the driver finds the settings when it comes up. The newline keeps
  // them off the file's last line if that line is unterminated.
  WriteFileBytes(term.path("appcfg/QELPOS.txt"), import + "\n" + c.settings);
  term.SetExecutable("Tests/driver/kit_driver", c.args);
  term.Start();
  EXPECT_TRUE(term.WaitReady()) << term.Output();
  for (const Step& s : c.steps) {
    EXPECT_TRUE(WaitFrameTextOn(term, Drawn(s.shows))) << s.shows << "\n" << term.Command("frame");
    if (s.screenshot != nullptr) {
      EXPECT_EQ(term.Command(std::string("screenshot ") + s.screenshot).rfind("OK", 0), 0u) << s.screenshot;
      EXPECT_FALSE(ReadFileBytes(term.path(std::string("screens/") + s.screenshot)).empty()) << s.screenshot;
    }
    // "=1001" types 1001 and presses Enter. "down down down" goes to the loop below as three
    // presses, which move from the first area to the fourth.
    if (!s.keys.empty() && s.keys[0] == '=') {
      TypeKeysOn(term, s.keys.substr(1));
      PressKeyOn(term, "enter");
      continue;
    }
    std::istringstream keys(s.keys);
    for (std::string k; keys >> k;) PressKeyOn(term, k);
  }
  EXPECT_TRUE(term.WaitOutput("RESULT " + c.result)) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
  return term.Output();
}

TEST(OrgSaleScreensE2e, lists_and_entries_leave_their_identifier_or_amount) {
  const Case cases[] = {
      {"religious: merchant 3 takes line 1 without a list",
       "ACQS._1.HOST.TID=40871563\n",
       {"org-religious", "merchant=3"},
       {},
       "1 id=3000408715631 "},
      {"religious: merchant 1 chooses the second kind",
       "ACQS._1.HOST.TID=40871563\n",
       {"org-religious", "merchant=1"},
       {{"فطریه سادات", "2", "org_religious.png"}},
       "1 id=1000408715632 "},
      {"dairy: three codes",
       "",
       {"org-dairy"},
       {{"لطفا کد مشتری را وارد کنید", "=1001", "org_dairy.png"},
        {"شماره فاکتور را وارد کنید", "=2002"},
        {"کد تحویل دهنده را وارد کنید", "=3003"}},
       "1 id= amount= org=1001|2002|3003 "},
      {"toll: the second class",
       "SALE_ALGORITHM.DATA1=50000*120000*300000\n",
       {"org-toll"},
       {{"عوارض آزاد راه", "2", "org_toll.png"}},
       "1 id= amount=000000120000 "},
      {"toll: a class without an amount",
       "SALE_ALGORITHM.DATA1=50000*120000\n",
       {"org-toll"},
       {{"اتوبوس", "3"}},
       "0 id= amount= "},
      {"guild: the inspection identifier",
       "SALE_ALGORITHM.DATA1=11112222*33334444\n",
       {"org-guild"},
       {{"شناسه پرداخت بازرسی اصناف", "2", "org_guild.png"}},
       "1 id=33334444 "},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(OrgSaleScreensE2e, shrine_club_card_and_insurer_screens) {
  const char* const service = "pan=5892106412345678";
  // In the multi-merchant rows FULLLEN equals the length of DATA1: 18 characters for
  // "3*9*8*0$0*D1*D2*D3" and 8 for "1*22$0*x". Merchant 2 gets D2, the entry at index 2 after the
  // '$', counting from 0.
  const Case cases[] = {
      {"shrine: pre-purchase, fourth area",
       "",
       {"org-shrine"},
       {{"پیش خرید قبر جا", "2", "org_shrine.png"},
        {"صحن قدس", "down down down", "org_shrine_pre.png"},
        {"غرفات باغ دوم خواجه ربیع", "enter"}},
       "1 id= amount=000240000000 org= club= clubSale=0 clubOp=0 shrinePre=1 "},
      {"shrine: purchase, sixth area",
       "",
       {"org-shrine"},
       {{"خرید قبر جا", "1"},
        {"صحن قدس", "down down down down down", "org_shrine_purchase.png"},
        {"حجرات باغ دوم خواجه ربیع", "enter"}},
       "1 id= amount=000220000000 org= club= clubSale=0 clubOp=0 shrinePre=0 "},
      {"shrine: gravestone replacement", "", {"org-shrine"}, {{"تعویض سنگ قبر", "3"}}, "1 id= amount=000003100000 "},
      {"club: registration",
       "",
       {"org-club"},
       {{"ثبت نام", "1", "org_club.png"},
        {"کد ملی", "=0010350829", "org_club_code.png"},
        {"شماره موبایل", "=09123456789"}},
       "1 id= amount=000000010000 org= club=0010350829|09123456789 clubSale=1 clubOp=1 "},
      {"bank services: a service card refused for the other service",
       "",
       {"org-sepah", service},
       {{"کالا گستر پارسیس", "2", "org_sepah.png"}, {"کارت غیر مجاز", "", "org_sepah_refused.png"}},
       "22 id= amount= "},
      {"multi-merchant: merchant 2 takes its sale data",
       "SALE_ALGORITHM.DATA1=3*9*8*0$0*D1*D2*D3\nSALE_ALGORITHM.FULLLEN=18\n",
       {"org-multi-merchant", "merchant=2"},
       {},
       "1 id=D2 "},
      {"multi-merchant: a merchant sent back to the table",
       "SALE_ALGORITHM.DATA1=1*22$0*x\nSALE_ALGORITHM.FULLLEN=8\n",
       {"org-multi-merchant", "merchant=1"},
       {},
       "0 id= "},
      {"multi-merchant: the insurer's merchant",
       "SALE_ALGORITHM.DATA1=1*21$0*x\nSALE_ALGORITHM.FULLLEN=8\n",
       {"org-multi-merchant", "merchant=1"},
       {{"بیمه ملت", "esc"}},
       "0 id= "},
      {"merchant algorithm 23: a national code",
       "",
       {"org-merchant-alg", "alg=23"},
       {{"لطفا کد ملی را وارد کنید", "=0010350829"}},
       "1 id=0010350829 "},
      {"insurer: the list, left",
       "",
       {"org-insurance"},
       {{"بیمه ملت", "", "org_insurer.png"}, {"زندگی", "esc"}},
       "0 id= "},
  };
  for (const Case& c : cases) {
    std::string out = RunCase(c);
    // The refusal must show in the output as well as on the screen; the trailing spaces keep the
    // two values from matching longer numbers.
    if (c.args[0] == std::string("org-sepah")) {
      EXPECT_NE(out.find("Beh5 "), std::string::npos) << out;
      EXPECT_NE(out.find("MsgType:3 "), std::string::npos) << out;
    }
  }
}

}  // namespace
