// The reports in the kit driver, driven over the control channel on a journal
// written into the terminal's home: the date questions answered with keys, the
// printouts found in home/printer in order, and the screens on the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TranObj.h"
#include "print_record.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace {

// Purchases of 2024-03-19 (1402/12/29) and 2024-03-20 (1403/01/01), a bill between.
void WriteJournal(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const char* dates[] = {"20240319", "20240319", "20240320", "20240320", "20240320"};
  for (int i = 0; i < 5; ++i) {
    TranObj t;
    memset(&t, 0, sizeof t);
    t.TransType = i == 1 ? TRANS_BILL : TRANS_PURCHASE;
    t.AcqNo = 1;
    memcpy(t.szTranDate, dates[i], 8);
    memcpy(t.IsoFields.szLocalDate, dates[i] + 4, 4);
    snprintf(t.IsoFields.szLocalTime, sizeof t.IsoFields.szLocalTime, "0930%02d", i);
    snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%06d", 100 + i);
    snprintf(t.IsoFields.szRrn, sizeof t.IsoFields.szRrn, "40000000%04d", i);
    snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "%012d", 150000 * (i + 1));
    memcpy(t.IsoFields.szTermId, "12345678", 8);
    memcpy(t.IsoFields.szPan, "603799******7890", 16);
    snprintf(t.szIssuerName, sizeof t.szIssuerName, "ملی");
    memcpy(t.szResultCode, "00", 2);
    t.nShiftNo = 1;
    ASSERT_EQ(fwrite(&t, sizeof t, 1, f), 1u);
  }
  fclose(f);
}

void Start(TerminalProcess& term, const std::vector<std::string>& args) {
  WriteJournal(term.path("app/TRANSACTION.DB"));
  term.SetExecutable("Tests/driver/kit_driver", args);
  term.Start();
  ASSERT_TRUE(term.WaitReady()) << term.Output();
  ASSERT_EQ(term.Command("clock set 240320103000"), "OK");
}

// Waits until the published frame holds every one of the texts.
bool WaitFrameTexts(TerminalProcess& term, const std::vector<std::string>& texts, int timeoutMs = 10000) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    std::string frame = term.Command("frame");
    bool all = true;
    for (const std::string& t : texts) all = all && frame.find("\"text\":\"" + t + "\"") != std::string::npos;
    if (all) return true;
    usleep(20000);
  }
  return false;
}

// Answers the date screen once it shows `shown` (on the second screen: the start
// date and the prefilled date) with digits (yyyymmdd) in place of the prefill.
void AnswerDate(TerminalProcess& term, const std::vector<std::string>& shown, const std::string& digits,
                const std::string& screenshot) {
  ASSERT_TRUE(WaitFrameTextOn(term, "Report_Date2Date.png")) << term.Command("frame");
  ASSERT_TRUE(WaitFrameTexts(term, shown)) << term.Command("frame");
  term.Command("key back back back back back back back back");
  std::string keys = "key";
  for (char c : digits) keys += std::string(" ") + c;
  term.Command(keys);
  std::vector<std::string> typed = shown;
  if (!typed.empty()) typed.pop_back();
  typed.push_back(digits.substr(0, 4) + "/" + digits.substr(4, 2) + "/" + digits.substr(6, 2));
  ASSERT_TRUE(WaitFrameTexts(term, typed)) << term.Command("frame");
  if (!screenshot.empty()) {
    EXPECT_EQ(term.Command("screenshot " + screenshot).rfind("OK", 0), 0u);
  }
  term.Command("key enter");
}

bool HasText(const Printout& p, const std::string& text) {
  for (const std::string& t : PrintedTexts(p.items))
    if (t == text) return true;
  return false;
}

TEST(ReportsE2e, column_report_by_trace_prints_header_date_lines_rows_and_totals) {
  TerminalProcess term;
  Start(term, {"report-column-trace"});
  // Both screens are prefilled with today (the first maybe before the clock was
  // set); the second also shows the start date.
  AnswerDate(term, {}, "14021229", "report_start_date.png");
  AnswerDate(term, {"1402/12/29", "1403/01/01"}, "14030101", "report_end_date.png");
  EXPECT_TRUE(term.WaitOutput("RESULT 0 \n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
  std::vector<Printout> all = ReadPrintouts(term.path("printer"));
  // Header; the date line and the one purchase of 1402/12/29 (the bill is left
  // out); the date line and the three purchases of 1403/01/01; totals.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_TRUE(HasText(all[1], "1402/12/29"));
  EXPECT_TRUE(HasText(all[2], "000100"));
  EXPECT_TRUE(HasText(all[3], "1403/1/1"));
  EXPECT_TRUE(HasText(all[4], "000102"));
  EXPECT_TRUE(HasText(all[7], "4"));
  EXPECT_TRUE(HasText(all[7], "1,950,000"));  // 150,000 + 450,000 + 600,000 + 750,000
  KeepPrintouts(term.path("printer"), "reports_e2e_column");
}

TEST(ReportsE2e, summary_prints_at_once_and_says_it_printed) {
  TerminalProcess term;
  Start(term, {"report-summary"});
  EXPECT_TRUE(term.WaitOutput("RESULT 1 \n")) << term.Output();
  EXPECT_EQ(term.WaitExit(), 0);
  std::vector<Printout> all = ReadPrintouts(term.path("printer"));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(HasText(all[0], "1,950,000"));  // the purchases
  EXPECT_TRUE(HasText(all[0], "300,000"));    // the bill
  KeepPrintouts(term.path("printer"), "reports_e2e_summary");
}

}  // namespace
