// The journal screens on the headless display, over a real journal in a temporary
// home: the totals panel (its counts, sums and places), the browsers stepped key
// by key over mixed journals (which record each screen shows and its
// "(n از total)"), the detail screen's texts and places, the waits for a key on
// the platform clock, the not-found picture and message, and Enter's reprint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "JournalScreens.h"
#include "LoadingScreen.h"
#include "PrintCanvas.h"
#include "QELUIDisplay.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "VisualText.h"
#include "keypad.h"
#include "pc_internal.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

const std::string kDetail = "../images/Report_Detail.png";
const std::string kPanel = "../images/Report_100.png";
const std::string kNotFound = "../images/Error_Found.png";
const unsigned long kInk = 0x000000FF;  // black

// A journal record as the online procedure stores it (card number masked).
struct Rec {
  int type;
  const char* code;
  int trace;
  long long amount;
  const char* tranDate = "20240902";
  const char* monthDay = "0902";
};

TranObj MakeTran(const Rec& r) {
  TranObj t;
  memset(&t, 0, sizeof t);
  t.TransType = r.type;
  memcpy(t.szResultCode, r.code, 2);
  t.bRespRecv = 1;
  IsoFieldBuffers& f = t.IsoFields;
  strcpy(f.szMsgCode, "0210");
  strcpy(f.szPan, "6037991234567890");
  snprintf(f.szAmount, sizeof f.szAmount, "%012lld", r.amount);
  snprintf(f.szTraceNo, sizeof f.szTraceNo, "%06d", r.trace);
  strcpy(f.szLocalTime, "101530");
  snprintf(f.szLocalDate, sizeof f.szLocalDate, "%s", r.monthDay);
  snprintf(f.szRrn, sizeof f.szRrn, "4567890%05d", r.trace);
  strcpy(f.szTermId, "12345678");
  snprintf(t.szTranDate, sizeof t.szTranDate, "%s", r.tranDate);
  return t;
}

void WriteJournal(const std::vector<Rec>& recs) {
  Journal_Clear(JOURNAL_TRANSACTION);
  for (const Rec& r : recs) {
    TranObj t = MakeTran(r), stored;
    MakeStoredRecord(&t, &stored, JOURNAL_TRANSACTION);
    ASSERT_GT(Journal_Insert(JOURNAL_TRANSACTION, &stored), 0);
  }
}

std::string Visual(const std::string& logical) { return ToVisualText(logical.c_str()); }
std::string Title(const char* type, int n, int total) {
  char text[96];
  snprintf(text, sizeof text, "%s(%d از %d)", type, n, total);
  return Visual(text);
}

int FontHeight(int size) {
  int h = 0;
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", size);
  font->GetHeight(font, &h);
  return h;
}

int TextWidth(int size, const std::string& text) {
  int w = 0;
  IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", size);
  font->GetStringWidth(font, text.c_str(), -1, &w);
  return w;
}

// A text wider than its 145-pixel box at 19 px (the largest sums) is drawn with
// the largest smaller size that fits, so it does not run into the text beside it.
void ExpectFitted(const FrameText& t) {
  if (TextWidth(19, t.text) <= 145) {
    EXPECT_EQ(t.size, 19) << t.text;
    return;
  }
  EXPECT_LT(t.size, 19) << t.text;
  EXPECT_LE(TextWidth(t.size, t.text), 145) << t.text;
  EXPECT_GT(TextWidth(t.size + 1, t.text), 145) << t.text;
}

bool Shows(const std::string& frame, const std::string& picture) {
  for (const std::string& p : FramePictures(frame))
    if (p == picture) return true;
  return false;
}

// What the published frame shows, in a word: "panel", "not found", or for a
// detail screen its title and trace number ("<title> #<trace>").
std::string Describe() {
  std::string frame = FrameJson();
  if (Shows(frame, kPanel)) return "panel";
  if (Shows(frame, kNotFound)) return "not found";
  if (!Shows(frame, kDetail)) return "other";
  std::vector<FrameText> t = FrameTexts(frame);
  if (t.size() != 9) return "detail with " + std::to_string(t.size()) + " texts";
  // Texts: title, card label and number, time, date, reference label and
  // "trace - rrn", amount label and amount.
  std::string ref = t[6].text;
  return t[0].text + " #" + ref.substr(0, ref.find(' '));
}
std::string Detail(const char* type, int n, int total, int trace) {
  return Title(type, n, total) + " #" + std::to_string(trace);
}

// Runs screen on its own thread and presses keys one at a time; returns what
// each screen showed: the first, then the one after every key but the last
// (which must end the screen).
std::vector<std::string> Walk(const std::function<void()>& screen, const std::vector<std::string>& keys) {
  std::vector<std::string> seen;
  ScreenThread thread(screen);
  thread.WaitShown();
  seen.push_back(Describe());
  for (size_t i = 0; i < keys.size(); ++i) {
    PressKey(keys[i]);
    if (i + 1 < keys.size()) seen.push_back(Describe());
  }
  thread.Join();
  return seen;
}

class JournalScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    InitPrintCanvas();
    testing::internal::GetCapturedStdout();
  }
  ScreenHome screen_{20};
};

// A mixed journal, oldest first: purchases (P), vouchers (V), top-ups (T), bill
// payments (B), declined records and a balance inquiry between them.
const std::vector<Rec> kMixed = {
    {1, "00", 1, 1000},   // P
    {8, "00", 2, 2000},   // V
    {1, "51", 3, 3000},   // P declined
    {13, "00", 4, 4000},  // B
    {1, "00", 5, 5000},   // P
    {25, "00", 6, 6000},  // T
    {8, "51", 7, 7000},   // V declined
    {5, "00", 10, 0},     // balance inquiry
    {1, "00", 8, 8000},   // P
    {13, "00", 9, 9000},  // B
};

TEST_F(JournalScreens, browsers_step_over_other_records_in_the_direction_of_travel) {
  WriteJournal(kMixed);
  const char* P = "خرید";
  const char* B = "پرداخت قبض";
  struct Case {
    const char* name;
    std::function<void()> screen;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
  } cases[] = {
      {"purchases down, up to the newest and beyond, down again",
       [] { BrowseTransType(TRANS_PURCHASE, 3); },
       {"down", "down", "up", "up", "up", "down", "esc"},
       {Detail(P, 1, 3, 8), Detail(P, 2, 3, 5), Detail(P, 3, 3, 1), Detail(P, 2, 3, 5), Detail(P, 1, 3, 8),
        Detail(P, 1, 3, 8), Detail(P, 2, 3, 5)}},
      {"down past the oldest purchase ends the browser",
       [] { BrowseTransType(TRANS_PURCHASE, 3); },
       {"down", "down", "down"},
       {Detail(P, 1, 3, 8), Detail(P, 2, 3, 5), Detail(P, 3, 3, 1)}},
      {"bill payments: up on the newest shows it again",
       [] { BrowseTransType(TRANS_BILL, 0); },
       {"up", "down", "up", "5"},
       {Detail(B, 1, 2, 9), Detail(B, 1, 2, 9), Detail(B, 2, 2, 4), Detail(B, 1, 2, 9)}},
      {"all records: declined and balance records passed both ways",
       [] { BrowseTransactions(0); },
       {"down", "down", "up", "down", "down", "down", "up", "up", "esc"},
       {Detail(B, 1, 7, 9), Detail(P, 2, 7, 8), Detail("خرید شارژ مستقیم", 3, 7, 6), Detail(P, 2, 7, 8),
        Detail("خرید شارژ مستقیم", 3, 7, 6), Detail(P, 4, 7, 5), Detail(B, 5, 7, 4), Detail(P, 4, 7, 5),
        Detail("خرید شارژ مستقیم", 3, 7, 6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Walk(c.screen, c.keys), c.shown);
  }
}

TEST_F(JournalScreens, each_charge_browser_and_the_down_key_browser_count_their_own_records) {
  WriteJournal({{8, "00", 1, 100},
                {25, "00", 2, 200},
                {8, "00", 3, 300},
                {1, "00", 4, 400},
                {25, "00", 5, 500},
                {8, "00", 6, 600}});
  const char* V = "خرید شارژ";
  const char* T = "خرید شارژ مستقیم";
  // Key '3': every voucher, then every top-up; Esc leaves the top-ups and the panel.
  EXPECT_EQ(Walk([] { ShowJournalTotals(); }, {"3", "down", "down", "down", "esc", "esc"}),
            (std::vector<std::string>{"panel", Detail(V, 1, 3, 6), Detail(V, 2, 3, 3), Detail(V, 3, 3, 1),
                                      Detail(T, 1, 2, 5), "panel"}));

  WriteJournal({{1, "00", 1, 100}, {13, "00", 2, 200}, {1, "51", 3, 300}, {8, "00", 4, 400}, {25, "00", 5, 500}});
  // The idle down key hands the browser no count.
  EXPECT_EQ(Walk([] { BrowseTransactions(0); }, {"down", "esc"}),
            (std::vector<std::string>{Detail(T, 1, 4, 5), Detail(V, 2, 4, 4)}));
}

TEST_F(JournalScreens, totals_panel_rows_counts_and_sums) {
  // Sums above 2^31 Rials; a declined record is passed over; the balance record
  // ends the count, so nothing after it is counted.
  WriteJournal({{1, "00", 1, 3000000000LL},
                {1, "00", 2, 3000000000LL},
                {1, "51", 3, 1000},
                {8, "00", 4, 20000},
                {1, "00", 5, 3000000000LL},
                {25, "00", 6, 5000},
                {5, "00", 7, 0},
                {13, "00", 8, 4000},
                {1, "00", 9, 1000}});
  ScreenThread thread([] { ShowJournalTotals(); });
  thread.WaitShown();
  std::string frame = FrameJson();
  PressKey("esc");
  thread.Join();

  ASSERT_EQ(FramePictures(frame), std::vector<std::string>{kPanel});
  std::vector<FrameText> t = FrameTexts(frame);
  ASSERT_EQ(t.size(), 8u);
  int H = FontHeight(22), h = FontHeight(19);
  struct Row {
    const char* count;
    const char* sum;
  } rows[] = {{"3", "9,000,000,000 ریال"}, {"0", "0 ریال"}, {"2", "25,000 ریال"}, {"5", "9,000,025,000 ریال"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const FrameText& count = t[2 * i];
    const FrameText& sum = t[2 * i + 1];
    int y = 2 * H + 28 + i * (H + 5);
    EXPECT_EQ(count.text, rows[i].count);
    EXPECT_EQ(sum.text, Visual(rows[i].sum));
    // Both centred on the box height; the count ends at the right of (85, y, 145),
    // the sum starts at the left of (15, y, 145).
    EXPECT_EQ(count.y, y + (H - h) / 2);
    ExpectFitted(sum);
    EXPECT_EQ(sum.y, y + (H - FontHeight(sum.size)) / 2);
    EXPECT_NEAR(count.bx + count.bw, 85 + 145, 1);
    EXPECT_EQ(sum.x, 15);
    EXPECT_EQ(count.size, 19);
    // Black on the light panel, whatever colour the screen before left (white here).
    EXPECT_EQ(count.fg, kInk);
    EXPECT_EQ(sum.fg, kInk);
  }
}

TEST_F(JournalScreens, detail_screen_texts_and_places_alike_for_masked_and_clear_records) {
  struct Case {
    Rec rec;
    const char* title;
    const char* date;
  } cases[] = {
      {{1, "00", 123, 12000, "20240902", "0902"}, "خرید(1 از 3)", "1403/06/12"},
      // The record's own year, whatever the clock says.
      {{13, "00", 123, 12000, "20241230", "1230"}, "پرداخت قبض(1 از 3)", "1403/10/10"},
      {{8, "00", 123, 12000, "20240229", "0229"}, "خرید شارژ(1 از 3)", "1402/12/10"},
  };
  sysSetTime((const uint8_t*)"\x25\x01\x02\x09\x00\x00");
  int h = FontHeight(19);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string frames[2];
    for (int masked = 0; masked < 2; ++masked) {
      TranObj t = MakeTran(c.rec);
      if (masked) {
        MakeStoredRecord(&t, &t, JOURNAL_TRANSACTION);
        ASSERT_STREQ(t.IsoFields.szPan, "603799******7890");
      }
      g_TranObj = t;
      int result = 0;
      ScreenThread thread([&] { result = ShowTransDetailIndexed(0, 3); });
      thread.WaitShown();
      frames[masked] = FrameJson();
      PressKey("esc");
      thread.Join();
      EXPECT_EQ(result, DETAIL_END);
    }
    std::vector<FrameText> clear = FrameTexts(frames[0]), masked = FrameTexts(frames[1]);
    ASSERT_EQ(clear.size(), 9u);
    ASSERT_EQ(masked.size(), clear.size());
    for (size_t i = 0; i < clear.size(); ++i) {
      EXPECT_EQ(masked[i].text, clear[i].text) << i;
      EXPECT_EQ(masked[i].x, clear[i].x) << i;
      EXPECT_EQ(clear[i].fg, kInk) << i;
    }
    std::vector<std::string> want = {
        Visual(c.title),         Visual("شماره کارت"), "603799****7890", "10:15:30",           c.date,
        Visual("مرجع - پیگیری"), "123 - 456789000123", Visual("مبلغ"),   Visual("12,000 ریال")};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(clear[i].text, want[i]) << i;
    // Title centred in (10, h + 25, 300, h); labels end at 305, values start at 15,
    // rows 2h + 27 and then h + 2 apart.
    EXPECT_NEAR(clear[0].bx + clear[0].bw / 2, 160, 1);
    EXPECT_EQ(clear[0].y, h + 25);
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      const FrameText& label = clear[1 + 2 * row];
      const FrameText& value = clear[2 + 2 * row];
      EXPECT_EQ(label.y, 2 * h + 27 + row * (h + 2));
      ExpectFitted(value);
      EXPECT_EQ(value.y, label.y + (h - FontHeight(value.size)) / 2);
      // Labels (and the time) end at 305, values (and the date) start at 15.
      EXPECT_NEAR(label.bx + label.bw, 305, 1);
      EXPECT_EQ(value.x, 15);
    }
  }
}

TEST_F(JournalScreens, screens_wait_for_a_key_up_to_a_minute_of_platform_time) {
  WriteJournal({{1, "00", 1, 1000}});
  uint32_t panelShown = 0, detailShown = 0, panelAgain = 0, ended = 0;
  {
    ScreenThread thread([&] {
      ShowJournalTotals();
      ended = sysGetTimerCount();
    });
    thread.WaitShown();
    panelShown = sysGetTimerCount();
    // A key 5 s after the panel was drawn still acts: '4' opens the browser.
    while (sysGetTimerCount() - panelShown < 5000) sysDelayMs(100);
    detailShown = sysGetTimerCount();
    PressKey("4");
    EXPECT_EQ(Describe(), Detail("خرید", 1, 1, 1));
    // No key: the detail screen ends after 60 s, and the panel after 60 s more.
    ASSERT_TRUE(WaitFrameText("Report_100.png", 10000));
    panelAgain = sysGetTimerCount();
    thread.Join();
  }
  // The panel's return is seen up to a few polls late.
  EXPECT_GE(panelAgain - detailShown, 60000u);
  EXPECT_LT(panelAgain - detailShown, 64000u);
  EXPECT_GE(ended - panelAgain, 60000u - 1000);
  EXPECT_LT(ended - panelAgain, 64000u);
}

TEST_F(JournalScreens, nothing_to_browse_shows_the_not_found_picture_or_message) {
  struct Case {
    const char* name;
    std::vector<Rec> journal;
    std::function<void()> screen;
    bool message;  // the message with its error beep, else the picture alone
  } cases[] = {
      {"all records, declined only", {{1, "51", 1, 1}, {13, "91", 2, 1}}, [] { BrowseTransactions(0); }, false},
      {"all records with a count, declined only", {{1, "51", 1, 1}}, [] { BrowseTransactions(4); }, false},
      {"all records, empty journal", {}, [] { BrowseTransactions(0); }, true},
      {"purchases, declined only",
       {{1, "51", 1, 1}, {8, "00", 2, 1}},
       [] { BrowseTransType(TRANS_PURCHASE, 0); },
       true},
      {"purchases, empty journal", {}, [] { BrowseTransType(TRANS_PURCHASE, 2); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteJournal(c.journal);
    LoadingScreen();  // no picture of the case before stays shown
    pc::clear_tones();
    testing::internal::CaptureStdout();
    uint32_t start = sysGetTimerCount();
    c.screen();
    uint32_t took = sysGetTimerCount() - start;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(FramePictures(FrameJson()), std::vector<std::string>{kNotFound});
    EXPECT_GE(took, 1000u);
    EXPECT_LT(took, 3000u);
    EXPECT_EQ(pc::tones().size(), c.message ? 1u : 0u);
  }
}

TEST_F(JournalScreens, enter_on_a_detail_screen_reprints_the_record_and_ends_the_browser) {
  WriteJournal({{1, "00", 41, 12000}, {1, "00", 42, 15000}});
  std::string printer = screen_.home().path("printer");
  EXPECT_EQ(Walk([] { BrowseTransType(TRANS_PURCHASE, 2); }, {"down", "enter"}),
            (std::vector<std::string>{Detail("خرید", 1, 2, 42), Detail("خرید", 2, 2, 41)}));
  std::string text = ReadFileBytes(printer + "/0001.txt");
  EXPECT_NE(text.find(Visual("خرید-رسید مجدد")), std::string::npos) << text;
  EXPECT_NE(text.find("41/456789000041"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(printer + "/0002.txt")) << "one reprint";
}

}  // namespace
