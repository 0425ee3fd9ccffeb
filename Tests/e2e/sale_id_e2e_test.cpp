// The sale identifier of each sale algorithm, asked on the real entry screen of
// the kit driver and driven key by key over the control channel: what is shown
// (title, prompt or bill lines, the wrong-number message, the error message of a
// screen this program does not carry), the checks the identifiers go through (on
// the terminal clock set over the channel where they carry a date) and what the
// transaction record holds after (the identifier, field 4, the account and the
// three flags).
#include <gtest/gtest.h>

#include <chrono>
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

// These four are in the order they are written, while a frame holds the order they are drawn in,
// so a comparison has to go through Drawn or ToVisualText. kBill and kPayment are lines under the
// title, like kPrompt, and not titles themselves.
const char* const kTitle = "شناسه خرید";
const char* const kPrompt = "لطفا شناسه را وارد کنید";
const char* const kBill = "شناسه قبض";
const char* const kPayment = "شناسه پرداخت";

// A frame text needle for a Farsi text as the screen draws it.
std::string Drawn(const char* text) {
  // The comma expression makes the initialiser call InitTextMutex exactly once, on the first use
  // of Drawn and before its first ToVisualText. RunCase also calls ToVisualText directly for the
  // wrong-number text, and relies on an entry step having gone through here first.
  static bool ready = (InitTextMutex(), true);
  (void)ready;
  // The key in front and the closing quote tie the needle to a whole text value, so a longer text
  // that merely contains the same words does not match.
  return "\"text\":\"" + std::string(ToVisualText(text)) + "\"";
}

bool ShowsPicture(const Frame& f, const char* picture) {
  for (const FrameItem& p : f.pictures())
    if (p.file == picture) return true;
  return false;
}

// Waits until the frame shows the picture of message kind; returns that frame.
Frame WaitMessage(TerminalProcess& term, int kind) {
  // The ten seconds are real time of the test machine, measured on a steady clock that a change of
  // its date cannot move.
  auto end = Clock::now() + std::chrono::seconds(10);
  Frame f;
  while (Clock::now() < end) {
    // The frame that matched is the one returned, so the caller examines the texts drawn together
    // with the picture. Asking for another frame could find the message already gone.
    f = ParseFrame(term.Command("frame"));
    if (ShowsPicture(f, MsgPicture(kind))) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // An ASSERT_ macro needs a function returning void, so the failure is recorded here and the last
  // frame handed back; the caller goes on with it.
  ADD_FAILURE() << "message kind " << kind << " not shown";
  return f;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after the start of a match, so overlapping matches count too:
  // "aa" is found twice in "aaa". Neither text counted in RunCase can overlap itself.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One screen of a case: an entry whose line is shown (then keys and Enter, or
// Esc when keys is "esc"), or the wrong-number message (line null).
struct Step {
  // Null marks the wrong-number message; keys and title are then ignored.
  const char* line;
  std::string keys;
  // The default lets most steps name only line and keys. The amount entry of algorithm 38 kind 2
  // has another title and gives it.
  const char* title = kTitle;
};

struct Case {
  const char* name;
  std::string settings;  // added to the provisioning
  std::vector<Step> steps;
  bool notAvailable;  // ends on the error message of a screen not carried
  // Everything after "RESULT " up to the end of the line. A leading 0 does not mean an empty
  // record: algorithm 1 refuses 12345 but leaves it padded to 17 digits, algorithm 51 leaves no
  // identifier, and kind 3 a day late leaves the amount 000000125000 without an identifier.
  std::string result;
  // Null leaves the clock alone. It is set where the day decides: algorithm 29 takes the same
  // identifier at 200601120000 and refuses it at 200602120000.
  const char* clock = nullptr;  // the terminal clock, YYMMDDhhmmss
};

const Step kWrongNumber{nullptr, ""};

void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  TerminalProcess term;
  std::string import = ReadFileBytes(term.path("appcfg/QELPOS.txt"));
  // The settings have to be in the import file before Start, since the program reads it as it
  // starts. The newline in between keeps the first setting on a line of its own even if the
  // provisioning does not end with one.
  WriteFileBytes(term.path("appcfg/QELPOS.txt"), import + "\n" + c.settings);
  term.SetExecutable("Tests/driver/kit_driver", {"sale-id"});
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  // The command needs a running control channel, hence after WaitReady, and it has to come before
  // the first entry so that the checks see the date.
  if (c.clock != nullptr) {
    ASSERT_EQ(term.Command(std::string("clock set ") + c.clock), "OK");
  }
  for (const Step& s : c.steps) {
    if (s.line == nullptr) {
      Frame f = WaitMessage(term, MSG_WARNING);
      // Taken once the message has been seen, a little after it appeared, so the time measured is
      // shorter than the time shown. The limit of 1700 ms for two seconds leaves room for that.
      auto shown = Clock::now();
      // (The kind's full picture covers the title "پیغام سیستم" drawn under it.)
      EXPECT_NE(f.find_text(ToVisualText("شناسه وارد شده اشتباه است")), nullptr);
      // Asked again once the message has had its two seconds.
      ASSERT_TRUE(WaitFrameTextOn(term, Drawn(kPrompt))) << term.Command("frame");
      EXPECT_GE(Clock::now() - shown, std::chrono::milliseconds(1700));
      // Nothing is typed here; the entry asked again is the next step of the case.
      continue;
    }
    // Keys are sent only once this step's line is up, or they could land on the screen before it.
    // The bill and payment entries share a title, so only the line tells them apart.
    ASSERT_TRUE(WaitFrameTextOn(term, Drawn(s.line))) << s.line << "\n" << term.Command("frame");
    // The line is already shown, so the title should be in the same frame and a short wait will
    // do.
    EXPECT_TRUE(WaitFrameTextOn(term, Drawn(s.title), 100)) << term.Command("frame");
    if (s.keys == "esc") {
      PressKeyOn(term, "esc");
      continue;
    }
    TypeKeysOn(term, s.keys);
    PressKeyOn(term, "enter");
  }
  auto shown = Clock::now();
  if (c.notAvailable) {
    Frame f = WaitMessage(term, MSG_ERROR);
    shown = Clock::now();
    EXPECT_EQ(f.texts().size(), 0u) << "the message has no text";
  }
  // The newline closes the match, so a result with anything more after the last flag fails.
  ASSERT_TRUE(term.WaitOutput("RESULT " + c.result + "\n")) << term.Output();
  if (c.notAvailable) {
    EXPECT_GE(Clock::now() - shown, std::chrono::milliseconds(800)) << "shown for a second";
  }
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(Count(term.Output(), "MsgType:3 \n"), c.notAvailable ? 1u : 0u) << term.Output();
  // One line per run, however many entries were asked: the case of algorithm 53 with three entries
  // still expects one.
  EXPECT_EQ(Count(term.Output(), "nID:"), 1u) << term.Output();
}

// The rest of a result line when no amount, no account and no flag was set. Cases that set one of
// them spell out the whole line.
const char* const kEmpty = " amount= account= vas=0 fixed=0 pay54=0";

TEST(SaleIdE2e, each_algorithm_asks_its_entries_and_leaves_its_identifier) {
  const std::string bill13 = "1234567890123";
  // Where a payment identifier is accepted, the expected amount is what follows its first seven
  // digits, padded to 12. From 12345679026 that is 9026: kind 4 takes it as it is, 000000009026,
  // and kind 5 in thousands, 000009026000. Kind 1 and algorithm 54 also count in thousands, kind 3
  // does not. The identifier 1234567 has nothing after the seventh digit, and its case expects a
  // refusal without an amount.
  const Case cases[] = {
      {"0 takes 30 digits as typed",
       "SALE_ALGORITHM.NO=0\n",
       {{kPrompt, "123456789012345678901234567890"}},
       false,
       std::string("1 id=123456789012345678901234567890") + kEmpty},
      {"36 cancelled", "SALE_ALGORITHM.NO=36\n", {{kPrompt, "esc"}}, false, std::string("0 id=") + kEmpty},
      {"47 as typed", "SALE_ALGORITHM.NO=47\n", {{kPrompt, "4711"}}, false, std::string("1 id=4711") + kEmpty},
      {"50 as typed", "SALE_ALGORITHM.NO=50\n", {{kPrompt, "5022"}}, false, std::string("1 id=5022") + kEmpty},
      {"1 keeps the text typed, padded by its check",
       "SALE_ALGORITHM.NO=1\nSALE_ALGORITHM.DATA1=8302801112\n",
       {{kPrompt, "12345"}},
       false,
       std::string("0 id=00000000000012345") + kEmpty},
      {"1 takes an identifier of its organisation code (no amount yet: zeros)",
       "SALE_ALGORITHM.NO=1\nSALE_ALGORITHM.DATA1=8302801112\n",
       {{kPrompt, "12345678909365073"}},
       false,
       std::string("1 id=12345678909365073") + kEmpty},
      {"18 asks for the national code and checks it",
       "SALE_ALGORITHM.NO=18\n",
       {{"لطفا کد ملی را وارد کنید", "0012345678"}},
       false,
       std::string("0 id=0012345678") + kEmpty},
      {"18 takes a valid national code",
       "SALE_ALGORITHM.NO=18\n",
       {{"لطفا کد ملی را وارد کنید", "0010350829"}},
       false,
       std::string("1 id=0010350829") + kEmpty},
      {"39 goes to the value-added-service host; no active merchant refuses",
       "SALE_ALGORITHM.NO=39\n",
       {{kPrompt, "39"}},
       false,
       "0 id=00000000000000039 amount= account= vas=1 fixed=0 pay54=0"},
      {"29 checks against its organisation code and the date",
       "SALE_ALGORITHM.NO=29\nSALE_ALGORITHM.ALG29_ORGID=8302801112\n",
       {{kPrompt, "12345678909074045"}},
       false,
       std::string("1 id=12345678909074045") + kEmpty,
       "200601120000"},
      {"29 a day late",
       "SALE_ALGORITHM.NO=29\nSALE_ALGORITHM.ALG29_ORGID=8302801112\n",
       {{kPrompt, "12345678909074045"}},
       false,
       std::string("0 id=12345678909074045") + kEmpty,
       "200602120000"},
      {"46 without a fixed identifier asks",
       "SALE_ALGORITHM.NO=46\n",
       {{kPrompt, "987"}},
       false,
       std::string("1 id=987") + kEmpty},
      {"48 in market mode 5 asks",
       "SALE_ALGORITHM.NO=48\nMARKET.STATUS=1\nMARKET.FIXID=0\n",
       {{kPrompt, "4848"}},
       false,
       std::string("1 id=4848") + kEmpty},
      {"51 writes no identifier that fails its check",
       "SALE_ALGORITHM.NO=51\n",
       {{kBill, "1234567890"}},
       false,
       std::string("0 id=") + kEmpty},
      {"51 writes the identifier that passes",
       "SALE_ALGORITHM.NO=51\n",
       {{kBill, "1000000030"}},
       false,
       std::string("1 id=1000000030") + kEmpty},
      {"53 asks again for 16 and 0, then loads the seventh",
       "SALE_ALGORITHM.NO=53\nSALE_ID._6.NAME=SIX\nSALE_ID._6.ACCOUNT=6666666666\n"
       "SALE_ID._7.NAME=SEVEN\nSALE_ID._7.ACCOUNT=1234567890\n",
       {{kPrompt, "16"}, kWrongNumber, {kPrompt, "0"}, kWrongNumber, {kPrompt, "7"}},
       false,
       "0 id=SEVEN amount= account=1234567890 vas=0 fixed=0 pay54=0"},
      {"53 cancelled after a wrong number",
       "SALE_ALGORITHM.NO=53\n",
       {{kPrompt, "99"}, kWrongNumber, {kPrompt, "esc"}},
       false,
       std::string("0 id=") + kEmpty},
      {"38 kind 5: amount in thousands",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=5$123*456\n",
       {{kBill, bill13}, {kPayment, "12345679026"}},
       false,
       "1 id=005|1234567890123$12345679026| amount=000009026000 account= vas=1 fixed=0 pay54=0"},
      {"38 kind 4: amount in Rials",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=4\n",
       {{kBill, "123456789012345678"}, {kPayment, "123456789012345"}},
       false,
       "1 id=004|123456789012345678$123456789012345| amount=000089012345 account= vas=1 fixed=0 pay54=0"},
      {"38 kind 4: the vector in Rials",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=4\n",
       {{kBill, bill13}, {kPayment, "12345679026"}},
       false,
       "1 id=004|1234567890123$12345679026| amount=000000009026 account= vas=1 fixed=0 pay54=0"},
      {"38 kind 5: a payment identifier of 7 characters",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=5\n",
       {{kBill, bill13}, {kPayment, "1234567"}},
       false,
       "0 id= amount= account= vas=1 fixed=0 pay54=0"},
      {"38 kind 1: a bill of group 362 is refused",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=1\n",
       {{kBill, "123621234567890123"}, {kPayment, "12345678"}},
       false,
       "0 id= amount= account= vas=1 fixed=0 pay54=0"},
      {"38 kind 1: a bill of group 262 takes the request identifiers of group 1",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=1$10000001*100000000000001$20000002*200000000000002\n",
       {{kBill, "122621234567890123"}, {kPayment, "12345678"}},
       false,
       "1 id=001|122621234567890123$12345678| amount=000000008000 account= vas=1 fixed=0 pay54=0"},
      {"38 kind 1: a bill of group 462 takes those of group 2",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=1$1*1$2*2$30000003*300000000000003\n",
       {{kBill, "124621234567890123"}, {kPayment, "123456789"}},
       false,
       "1 id=001|124621234567890123$123456789| amount=000000089000 account= vas=1 fixed=0 pay54=0"},
      {"38 kind 2: the identifier, then the amount entry",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=2\n",
       {{"شناسه را وارد کنید", "2222"}, {"مبلغ به ریال", "125000", "خرید"}},
       false,
       "1 id=002|2222| amount=000000125000 account= vas=1 fixed=0 pay54=0"},
      {"38 kind 2: a cancelled amount refuses the sale",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=2\n",
       {{"شناسه را وارد کنید", "2222"}, {"مبلغ به ریال", "esc", "خرید"}},
       false,
       "0 id= amount= account= vas=1 fixed=0 pay54=0"},
      {"38 kind 3: the bill's check",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=3\n",
       {{kBill, "1234567"}},
       false,
       "0 id= amount= account= vas=1 fixed=0 pay54=0"},
      {"38 kind 3: checked identifiers on the payment's last day",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=3\n",
       {{kBill, "4234567654321"}, {kPayment, "4606200125000"}},
       false,
       "1 id=003|4234567654321$4606200125000| amount=000000125000 account= vas=1 fixed=0 pay54=0",
       "250309120000"},
      {"38 kind 3: a day after it",
       "SALE_ALGORITHM.NO=38\nSALE_ALGORITHM.DATA1=3\n",
       {{kBill, "4234567654321"}, {kPayment, "4606200125000"}},
       false,
       "0 id= amount=000000125000 account= vas=1 fixed=0 pay54=0",
       "250310120000"},
      {"54: both flags, then the bill's check",
       "SALE_ALGORITHM.NO=54\n",
       {{kBill, "1234567"}},
       false,
       "0 id= amount= account= vas=1 fixed=0 pay54=1"},
      {"54: checked identifiers, the amount in thousands",
       "SALE_ALGORITHM.NO=54\n",
       {{kBill, "8234541234567"}, {kPayment, "9606200125000"}},
       false,
       "1 id=003|8234541234567$9606200125000| amount=000125000000 account= vas=1 fixed=0 pay54=1"},
  };
  // Each case starts a terminal of its own, so none depends on the one before. A failed ASSERT_
  // leaves only RunCase, and the remaining cases still run.
  for (const Case& c : cases) RunCase(c);
}

}  // namespace
