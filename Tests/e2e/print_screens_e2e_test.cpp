// The journal and information screens and the configuration printouts in the kit
// driver, a real process driven over its control channel, over a journal written
// into its home: what each screen shows, how the keys move through it, Enter's
// reprint, and screenshots and printouts kept for a person to look at
// (<build>/Tests/e2e-screens, and QEL_KEEP_PRINTOUTS).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TranObj.h"
#include "VisualText.h"
#include "frame_items.h"
#include "print_record.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The tests prepare the driver's home, start one of its screens and read back what it shows or
// prints. WaitPicture polls the frame until a named picture is up, Press sends a key and waits for
// a frame drawn after it, and Result reads the RESULT line once the process has ended. Journal and
// import lines are written before the start, frames and screenshots are taken while the process
// runs, and printouts are read after its exit. Screenshots are copied to the folder KeepDir makes.
std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

std::string Visual(const std::string& logical) { return ToVisualText(logical.c_str()); }

struct Rec {
  int type;
  // Two characters are stored. "00" counts as approved; the records with 51 and 55 appear in
  // neither the totals nor the browsers.
  const char* code;
  int trace;
  // Wider than int because one journal record holds 3000000000, beyond the 2147483647 of a 32-bit
  // int.
  long long amount;
};

// The journal of the home, written as the online procedure stores its records.
void WriteJournal(const std::string& home, const std::vector<Rec>& recs) {
  // Mode "wb" empties the file, so a call replaces the journal instead of adding to it.
  FILE* f = fopen((home + "/app/TRANSACTION.DB").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (const Rec& r : recs) {
    TranObj t;
    // Zeroed first: the two-byte copy of the result code writes no terminator, and fields not set
    // below stay empty.
    memset(&t, 0, sizeof t);
    t.TransType = r.type;
    memcpy(t.szResultCode, r.code, 2);
    t.bRespRecv = 1;
    strcpy(t.IsoFields.szMsgCode, "0210");
    strcpy(t.IsoFields.szPan, "6037991234567890");
    snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "%012lld", r.amount);
    snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%06d", r.trace);
    strcpy(t.IsoFields.szLocalTime, "101530");
    strcpy(t.IsoFields.szLocalDate, "0902");
    // Seven fixed digits and the trace in five: trace 18 gives 456789000018, the number the detail
    // screen shows beside it.
    snprintf(t.IsoFields.szRrn, sizeof t.IsoFields.szRrn, "4567890%05d", r.trace);
    strcpy(t.IsoFields.szTermId, "12345678");
    strcpy(t.szTranDate, "20240902");
    strcpy(t.szIssuerName, "بانک ملی");
    MakeStoredRecord(&t, &t, 0);
    ASSERT_EQ(fwrite(&t, sizeof t, 1, f), 1u);
  }
  fclose(f);
}

void AppendImport(const std::string& home, const std::string& lines) {
  FILE* f = fopen((home + "/appcfg/QELPOS.txt").c_str(), "a");
  ASSERT_NE(f, nullptr);
  fputs(lines.c_str(), f);
  fclose(f);
}

// Waits until the frame shows picture (a fresh frame after seq); returns it.
Frame WaitPicture(TerminalProcess& t, const std::string& picture, unsigned long afterSeq = 0, int timeoutMs = 10000) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Frame f;
  while (Clock::now() < end) {
    f = ParseFrame(t.Command("frame"));
    // Moving between records keeps the same picture, so the picture alone cannot tell the new
    // frame from the old one; the sequence number does. The default of 0 accepts any frame
    // numbered from 1.
    if (f.seq > afterSeq)
      for (const FrameItem& p : f.pictures())
        if (p.file == picture) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Not fatal, as the function has to return a value: the caller goes on with the last frame read.
  ADD_FAILURE() << "picture " << picture << " not shown";
  return f;
}

void Screenshot(TerminalProcess& t, const std::string& name) {
  ASSERT_EQ(t.Command("screenshot " + name).substr(0, 2), "OK");
  fs::copy_file(t.path("screens/" + name), KeepDir() + "/" + name, fs::copy_options::overwrite_existing);
}

// Presses key and waits for the next frame showing picture.
Frame Press(TerminalProcess& t, const std::string& key, const std::string& picture) {
  // Read before the key is sent. Read afterwards, it could already be the new frame's number, and
  // the wait would pass over that frame.
  unsigned long seq = ParseFrame(t.Command("frame")).seq;
  EXPECT_EQ(t.Command("key " + key), "OK");
  return WaitPicture(t, picture, seq);
}

std::string Result(TerminalProcess& t) {
  EXPECT_EQ(t.WaitExit(20000), 0) << t.Output();
  std::string out = t.Output();
  // Takes the last RESULT line up to its newline. A trailing space is kept, which is why the tests
  // compare with "RESULT 0 " and not "RESULT 0".
  std::string::size_type at = out.rfind("RESULT ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// The panel test relies on these sums. Approved purchases are 1200000 + 3000000000 + 450000 =
// 3001650000, the two records of type 13 give 437000, types 8 and 25 together 70000, and all seven
// 3002157000. Trace 14, with code 51, is in none of them.
const std::vector<Rec> kJournal = {{1, "00", 11, 1200000}, {8, "00", 12, 20000},  {13, "00", 13, 350000},
                                   {1, "51", 14, 5000},    {25, "00", 15, 50000}, {1, "00", 16, 3000000000LL},
                                   {13, "00", 17, 87000},  {1, "00", 18, 450000}};

// gtest builds a new fixture object for each test, so term_ is not shared between them. The tests
// that loop over cases make a TerminalProcess per case instead, as each screen runs in its own
// process.
class PrintScreensE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitTextMutex(); }
  void Start(const std::vector<std::string>& args) {
    WriteJournal(term_.home(), kJournal);
    AppendImport(term_.home(), "TERMINAL.PSP=پرداخت نوین\nSHEBA.ACTIVE=1\nSHEBA._1.ID=IR820540102680020817909002\n");
    term_.SetExecutable("Tests/driver/kit_driver", args);
    term_.Start();
    ASSERT_TRUE(term_.WaitReady()) << term_.Output();
  }
  TerminalProcess term_;
};

TEST_F(PrintScreensE2e, totals_panel_browsers_and_the_detail_screen) {
  Start({"journal-totals"});
  Frame panel = WaitPicture(term_, "../images/Report_100.png");
  for (const FrameItem& p : panel.pictures()) EXPECT_TRUE(p.loaded) << p.file;
  // Purchases 3 (one declined), bills 2, charges 2, all 7.
  EXPECT_EQ(panel.text_strings(),
            (std::vector<std::string>{"3", Visual("3,001,650,000 ریال"), "2", Visual("437,000 ریال"), "2",
                                      Visual("70,000 ریال"), "7", Visual("3,002,157,000 ریال")}));
  Screenshot(term_, "journal_totals.png");

  Frame detail = Press(term_, "1", "../images/Report_Detail.png");
  ASSERT_FALSE(detail.texts().empty());
  // Newest first: key 1 opens trace 18, and "down" passes over the bill with trace 17 to the
  // purchase with trace 16.
  EXPECT_EQ(detail.texts()[0].text, Visual("خرید(1 از 3)"));
  EXPECT_NE(detail.find_text("18 - 456789000018"), nullptr);
  EXPECT_NE(detail.find_text("603799****7890"), nullptr);
  Screenshot(term_, "journal_detail_purchase.png");
  detail = Press(term_, "down", "../images/Report_Detail.png");
  EXPECT_EQ(detail.texts()[0].text, Visual("خرید(2 از 3)"));
  EXPECT_NE(detail.find_text(Visual("3,000,000,000 ریال")), nullptr);
  Press(term_, "esc", "../images/Report_100.png");

  // '3': the voucher, then the top-up, each counted alone.
  detail = Press(term_, "3", "../images/Report_Detail.png");
  EXPECT_EQ(detail.texts()[0].text, Visual("خرید شارژ(1 از 1)"));
  detail = Press(term_, "down", "../images/Report_Detail.png");
  EXPECT_EQ(detail.texts()[0].text, Visual("خرید شارژ مستقیم(1 از 1)"));
  Screenshot(term_, "journal_detail_topup.png");
  Press(term_, "esc", "../images/Report_100.png");
  EXPECT_EQ(term_.Command("key esc"), "OK");
  EXPECT_EQ(Result(term_), "RESULT 27 ");
}

TEST_F(PrintScreensE2e, enter_on_the_detail_screen_prints_the_record_again) {
  Start({"journal-detail", "0", "7"});
  Frame detail = WaitPicture(term_, "../images/Report_Detail.png");
  // The argument 0 is shown as 1, and 7 is the number of approved records in the journal of eight.
  EXPECT_EQ(detail.texts()[0].text, Visual("خرید(1 از 7)"));
  Screenshot(term_, "journal_detail.png");
  EXPECT_EQ(term_.Command("key enter"), "OK");
  EXPECT_EQ(Result(term_), "RESULT -1 ");
  // Result has waited for the exit, so nothing more is being printed when the folder is read.
  std::vector<Printout> printed = ReadPrintouts(term_.path("printer"));
  ASSERT_EQ(printed.size(), 1u);
  std::vector<std::string> texts = PrintedTexts(printed[0].items);
  EXPECT_NE(std::find(texts.begin(), texts.end(), Visual("خرید-رسید مجدد")), texts.end());
  KeepPrintouts(term_.path("printer"), "journal_detail_reprint");
}

TEST_F(PrintScreensE2e, browser_of_declined_records_only_shows_the_not_found_picture) {
  // Neither 51 nor 55 is an approval, so the browser has no record to show. The screen ends
  // without a key, so the screenshot must be taken before Result waits for the exit.
  WriteJournal(term_.home(), {{1, "51", 1, 1000}, {8, "55", 2, 2000}});
  term_.SetExecutable("Tests/driver/kit_driver", {"journal-browse"});
  term_.Start();
  ASSERT_TRUE(term_.WaitReady()) << term_.Output();
  Frame f = WaitPicture(term_, "../images/Error_Found.png");
  EXPECT_TRUE(f.pictures()[0].loaded);
  Screenshot(term_, "journal_not_found.png");
  EXPECT_EQ(Result(term_), "RESULT 0 ");
  EXPECT_EQ(term_.Command("tones"), "") << "held without a beep";
}

TEST_F(PrintScreensE2e, information_screens) {
  struct Case {
    const char* screen;
    const char* picture;
    std::vector<std::string> texts;
  } cases[] = {
      {"merchant-info",
       "../images/Info_2.png",
       {Visual("تلفن:"), Visual("تهران"), Visual("ترمینال:"), "12345678", Visual("پذیرنده:"), "000000000012345",
        Visual(" دستگاه:"), "TELMAR5390", Visual(" شبا:"), "IR820540102680020817909002"}},
      {"support-info",
       "../images/Info.png",
       {Visual("نام سوییچ:"), Visual("زیمارود"), Visual("امور مشتریان:"), "021-00000000", ":PSP", Visual("پرداخت نوین"),
        Visual("تاریخ -نسخه:"), "1403/06/12-VEK1.1.6", Visual("سریال:"), "300000001234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    TerminalProcess t;
    AppendImport(t.home(), "TERMINAL.PSP=پرداخت نوین\nSHEBA.ACTIVE=1\nSHEBA._1.ID=IR820540102680020817909002\n");
    t.SetExecutable("Tests/driver/kit_driver", {c.screen});
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    Frame f = WaitPicture(t, c.picture);
    EXPECT_TRUE(f.pictures()[0].loaded);
    // The whole list must match, in order. The PSP name and the IR number come from the import
    // lines appended above.
    EXPECT_EQ(f.text_strings(), c.texts);
    Screenshot(t, std::string(c.screen) + ".png");
    EXPECT_EQ(t.Command("key esc"), "OK");
    EXPECT_EQ(Result(t), "RESULT 0 ");
  }
}

TEST_F(PrintScreensE2e, configuration_printouts_through_the_driver) {
  struct Case {
    std::vector<std::string> args;
    const char* title;
  } cases[] = {{{"config-printout", "11111111", "000000000011111"}, "*پیکربندی موفق*"},
               {{"device-settings"}, "*تنظیمات دستگاه*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TerminalProcess t;
    t.SetExecutable("Tests/driver/kit_driver", c.args);
    t.Start();
    ASSERT_TRUE(t.WaitReady()) << t.Output();
    EXPECT_EQ(Result(t), "RESULT 0 ");
    std::vector<Printout> printed = ReadPrintouts(t.path("printer"));
    ASSERT_EQ(printed.size(), 2u) << "the slip and the footer printout";
    std::vector<std::string> texts = PrintedTexts(printed[0].items);
    EXPECT_NE(std::find(texts.begin(), texts.end(), Visual(c.title)), texts.end());
    // Named after the screen, so the two cases keep their printouts apart.
    KeepPrintouts(t.path("printer"), c.args[0]);
  }
}

}  // namespace
