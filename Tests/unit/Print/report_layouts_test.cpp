// Report layouts on the PC printer: what each printout holds and where (the
// canvas's text record), where it ends (the flush and the PNG's height), the
// footer and call-centre rules, the dates of stored records, and the print state
// every layout leaves behind. Damaged records print well-formed text only.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "ReportLayouts.h"
#include "TranObj.h"
#include "config.h"
#include "report_fixture.h"

using namespace report_test;

namespace {

// Alignment values as they appear in the flags of a recorded text. ValueOf in the fixture relies
// on the same numbers: the label has 6 and its value on the same row has 4.
constexpr int kLeft = 4, kCentre = 5, kRight = 6;

void SetName(const char* name) { snprintf(m_szNameOfReport, sizeof m_szNameOfReport, "%s", name); }

// Takes a std::string so that a test can build long values, such as the footer of 120 letters.
void Put(const char* key, const std::string& value) {
  ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0);
}

// The one printout a layout makes.
Printout PrintOne(ReportHome& home, const std::function<void()>& layout) {
  // Printouts pile up in the home, so the layout is judged by how many it adds. A layout that
  // prints nothing, or splits its output in two, fails here. EXPECT is used because ASSERT cannot
  // return from a function with a result.
  size_t before = home.Printouts().size();
  testing::internal::CaptureStdout();
  layout();
  testing::internal::GetCapturedStdout();
  std::vector<Printout> all = home.Printouts();
  EXPECT_EQ(all.size(), before + 1);
  // After a layout that printed nothing in a new home there is no last element to return, so the
  // caller gets an empty printout.
  return all.empty() ? Printout{} : all.back();
}

// The text item equal to the visual form of text, checked for its alignment.
void ExpectAt(const Printout& p, const std::string& visual, int flags) {
  // Takes the text already in visual form; digits and Latin text are passed as they are. The first
  // equal text is the one checked.
  int i = Find(p, visual);
  // Stops here when the text is missing, since -1 must not be used as an index below.
  ASSERT_GE(i, 0) << "missing " << visual << "\n" << Dump(p);
  EXPECT_EQ(Texts(p)[i].flags, flags) << visual;
}

// Well-formed UTF-8: each lead byte followed by its continuation bytes.
bool WellFormedUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of bytes that must follow the lead byte. C0, C1 and values above F4 cannot begin
    // a letter in UTF-8, nor can a continuation byte, and they end in the false branch.
    size_t n;
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3;
    else
      return false;
    // The last byte of the letter is at i + n and has to lie inside the text. A two-byte lead at
    // index 4 of a 5-byte text gives 4 + 1 >= 5, a letter cut in half.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

TEST(ReportLayouts, column_header_prints_name_dates_terminal_and_the_column_titles_of_its_kind) {
  // Besides the two kinds of columns, the cases switch the shift line off and on.
  struct Case {
    int kind;
    int shifts;
  } cases[] = {{REPORT_COLUMNS_TRACE, 0}, {REPORT_COLUMNS_REFERENCE, 1}};
  for (const Case& c : cases) {
    ReportHome home;
    Put("SHIFT.STATUS", c.shifts ? "1" : "0");
    SetName("گزارش ستونی با پیگیری");
    // A marker the header has to replace: it must neither be printed nor remain selected.
    strcpy(m_szTerminal, "99999999");
    // Shift 7 is passed in both cases, so the empty value expected without shifts shows that the
    // setting decides and not the argument.
    Printout p = PrintOne(home, [&] { PrintColumnReportHeaderShift("1402/12/29", "1403/1/1", c.kind, 7); });
    SCOPED_TRACE(Dump(p));
    ExpectAt(p, Visual("گزارش ستونی با پیگیری"), kCentre);
    // The current date comes from the clock and is padded to two digits, while the range dates are
    // printed just as they were passed.
    EXPECT_EQ(ValueOf(p, "تاریخ جاری"), "1403/01/01");
    ExpectAt(p, Visual("از1402/12/29"), kRight);
    ExpectAt(p, Visual("تا1403/1/1"), kLeft);
    // Without several merchants the main terminal is printed and selected.
    EXPECT_EQ(ValueOf(p, "شماره پایانه"), kMainTid);
    EXPECT_STREQ(m_szTerminal, kMainTid);
    EXPECT_EQ(ValueOf(p, "کد کارتخوان"), "1");
    EXPECT_EQ(ValueOf(p, "شماره شیفت"), c.shifts ? "7" : "");
    ExpectAt(p, "------------------------------", kCentre);
    // The amount column is titled with the Arabic yeh (U+064A), not the Farsi one.
    ExpectAt(p, Visual("مبلغ/ريال"), kLeft);
    EXPECT_FALSE(Has(p, Visual("مبلغ/ریال")));
    if (c.kind == REPORT_COLUMNS_TRACE) {
      ExpectAt(p, Visual("پیگیری"), kRight);
      ExpectAt(p, Visual("ساعت"), kCentre);
    } else {
      ExpectAt(p, Visual("مرجع"), kRight);
      EXPECT_FALSE(Has(p, Visual("ساعت")));
    }
    // 34 rows is the height of yekan at 27, so the paper ends right under the column titles and
    // the first row follows without a gap.
    EXPECT_EQ(Flush(p), Texts(p).back().y + 34) << "a header ends without a margin";
  }
}

TEST(ReportLayouts, with_several_merchants_the_column_header_prints_the_chosen_terminal) {
  ReportHome home;
  Put("MUlTIMERCHANT.STATUS", "1");
  // The same call as above without several merchants would go back to the main terminal; here the
  // selection made beforehand must survive.
  strcpy(m_szTerminal, kOtherTid);
  Printout p = PrintOne(home, [] { PrintColumnReportHeader("1403/1/1", "1403/1/1", REPORT_COLUMNS_TRACE); });
  EXPECT_EQ(ValueOf(p, "شماره پایانه"), kOtherTid) << Dump(p);
  EXPECT_STREQ(m_szTerminal, kOtherTid);
}

TEST(ReportLayouts, report_end_prints_footers_longer_than_three_bytes_and_the_call_centre_with_printserial) {
  for (int printSerial : {0, 1}) {
    ReportHome home;
    Put("TERMINAL.PRINTSERIAL", printSerial ? "1" : "0");
    // Three bytes is the longest footer that is left out and four the shortest that is printed.
    // The length is in bytes, not letters.
    Put("RECEIPT.FOOTER.LN1", "abc");
    Put("RECEIPT.FOOTER.LN2", "abcd");
    Put("RECEIPT.FOOTER.LN3", "با تشکر از خرید شما");
    Put("RECEIPT.FOOTER.LN4", std::string(120, 'x'));
    Printout totals = PrintOne(home, [] { PrintPurchaseTotals(3, 12345); });
    SCOPED_TRACE(Dump(totals));
    EXPECT_EQ(ValueOf(totals, "تعداد خرید"), "3");
    EXPECT_EQ(ValueOf(totals, "مبلغ خرید"), "12,345");
    EXPECT_FALSE(Has(totals, "abc"));
    ExpectAt(totals, "abcd", kCentre);
    ExpectAt(totals, Visual("با تشکر از خرید شما"), kCentre);
    // The purchase totals read each footer line into 100 bytes.
    EXPECT_TRUE(Has(totals, std::string(99, 'x')));
    EXPECT_EQ(Has(totals, Visual("مرکز تماس")), printSerial == 1);
    if (printSerial) {
      EXPECT_EQ(ValueOf(totals, "مرکز تماس"), "021-00000000");
    }
    int footer = Find(totals, "abcd");
    // Footers use a face and size of their own, unlike the yekan 27 of the list items.
    EXPECT_EQ(Texts(totals)[footer].family, "courbd");
    EXPECT_EQ(Texts(totals)[footer].size, 25);

    // The summaries read the footers into 500 bytes; the report footer has none.
    Printout summary = PrintOne(home, [] {
      // Zero totals are enough, since only the end of the summary is looked at.
      ReportTotals t{};
      PrintCashSummaryDates(&t, 1, 0, "1403/1/1", "1403/1/1", "");
    });
    // The same 120 letters come out whole here because the buffer is larger, so the two ways of
    // ending a report are checked apart.
    EXPECT_TRUE(Has(summary, std::string(120, 'x')));
    EXPECT_EQ(Has(summary, Visual("مرکز تماس")), printSerial == 1);
    Printout footer2 = PrintOne(home, [] { PrintReportFooter(); });
    EXPECT_FALSE(Has(footer2, "abcd"));
    EXPECT_EQ(Has(footer2, Visual("مرکز تماس")), printSerial == 1);
    // The margin is required of the three kinds of ending, with and without the call centre line,
    // whichever line happens to be last.
    for (const Printout* p : {&totals, &summary, &footer2}) {
      int lastY = Texts(*p).back().y;
      EXPECT_GE(Flush(*p), lastY + 60) << "a report ends 60 rows below its last line";
    }
  }
}

TEST(ReportLayouts, cash_summaries_print_title_terminal_and_totals_and_the_refund_form_no_card_reader_line) {
  ReportHome home;
  Put("SHIFT.STATUS", "1");
  // Set directly, without several merchants. The summaries print the selected terminal as it is,
  // where the column header would select the main one.
  strcpy(m_szTerminal, kOtherTid);
  ReportTotals t{};
  t.purchaseCount = 4;
  // Above the 32-bit range, so the layout has to format the sum as a 64-bit number.
  t.purchaseSum = 9000000000LL;
  t.chargeCount = 2;
  t.chargeSum = 17000;
  t.billCount = 1;
  t.billSum = 4000;
  t.refundCount = 1;
  t.refundSum = 10000;
  // The two date forms get the same arguments, refund totals included, so a difference between the
  // printouts comes from the form itself.
  Printout plain = PrintOne(home, [&] { PrintCashSummaryDates(&t, 1, 0, "1402/12/29", "1403/1/1", "2"); });
  Printout refund = PrintOne(home, [&] { PrintCashSummaryDatesRefund(&t, 1, 0, "1402/12/29", "1403/1/1", "2"); });
  Printout hours =
      PrintOne(home, [&] { PrintCashSummaryHours(&t, 1, 1, "1403/1/1", "10:30:00", 1, "08:00", "12:59"); });
  // What both date forms share is checked once here; the lines in which they differ follow the
  // loop.
  for (const Printout* p : {&plain, &refund}) {
    SCOPED_TRACE(Dump(*p));
    ExpectAt(*p, Visual("گزارش سرجمع صندوق"), kCentre);
    EXPECT_EQ(ValueOf(*p, "تاریخ جاری"), "1403/01/01");
    ExpectAt(*p, Visual("از1402/12/29"), kRight);
    EXPECT_EQ(ValueOf(*p, "شماره شیفت"), "2");
    EXPECT_EQ(ValueOf(*p, "شماره پایانه"), kOtherTid);
    EXPECT_EQ(ValueOf(*p, "تعداد خرید"), "4");
    EXPECT_EQ(ValueOf(*p, "مبلغ خرید"), "9,000,000,000");
    EXPECT_EQ(ValueOf(*p, "تعداد شارژ"), "2");
    EXPECT_EQ(ValueOf(*p, "مبلغ شارژ"), "17,000");
    EXPECT_EQ(ValueOf(*p, "تعداد پرداخت قبض"), "1");
    EXPECT_EQ(ValueOf(*p, "مبلغ قبض"), "4,000");
    ExpectAt(*p, Visual("مبالغ به ریال است"), kCentre);
  }
  EXPECT_TRUE(Has(plain, Visual("کد کارتخوان")));
  // The totals passed do hold a refund, so its absence shows that the plain form leaves it out on
  // purpose and not because it is zero.
  EXPECT_FALSE(Has(plain, Visual("تعداد برگشت از خرید")));
  EXPECT_FALSE(Has(refund, Visual("کد کارتخوان")));
  EXPECT_EQ(ValueOf(refund, "تعداد برگشت از خرید"), "1");
  EXPECT_EQ(ValueOf(refund, "مبلغ برگشت از خرید"), "10,000");
  // Refund lines follow the bill lines.
  EXPECT_GT(Find(refund, Visual("تعداد برگشت از خرید")), Find(refund, Visual("مبلغ قبض")));

  SCOPED_TRACE(Dump(hours));
  ExpectAt(hours, Visual("گزارش تغییر شیفت"), kCentre);
  // The hours form has no labelled current date. It prints the date and time it was given on the
  // right and left, and the hours of the shift instead of a range of dates.
  ExpectAt(hours, "1403/1/1", kRight);
  ExpectAt(hours, "10:30:00", kLeft);
  ExpectAt(hours, Visual("از ساعت08:00"), kRight);
  ExpectAt(hours, Visual("تا ساعت12:59"), kLeft);
  EXPECT_TRUE(Has(hours, Visual("کد کارتخوان")));
  EXPECT_FALSE(Has(hours, Visual("تاریخ جاری")));
}

TEST(ReportLayouts, type_totals_printout_keeps_its_unfed_last_line_whole) {
  ReportHome home;
  ReportTotals t{};
  t.purchaseCount = 1;
  t.purchaseSum = 1000;
  for (int withDate : {0, 1}) {
    Printout p = PrintOne(home, [&] { PrintTypeTotals(&t, withDate, "1403/1/1", "10:30:00"); });
    // Both forms, with and without date and time, must end in the same way.
    SCOPED_TRACE(Dump(p));
    EXPECT_EQ(Has(p, "10:30:00"), withDate == 1);
    EXPECT_EQ(ValueOf(p, "تعداد خرید"), "1");
    // A total of zero is printed as "0" and its line is not left out.
    EXPECT_EQ(ValueOf(p, "مبلغ قبض"), "0");
    // The last line is not followed by a line feed, so the position alone would leave its rows out
    // of the paper. Both the image and the flush have to reach at least its top plus 34.
    PrintItem last = Texts(p).back();
    ASSERT_EQ(last.text, Visual("مبالغ به ریال است"));
    EXPECT_EQ(last.flags, kCentre);
    PngImage png = p.png();
    EXPECT_GE(png.height, last.y + 34) << "yekan 27 is 34 rows high";
    EXPECT_GE(Flush(p), last.y + 34);
  }
}

TEST(ReportLayouts, stored_records_print_their_own_year_with_the_month_and_day_of_field_13) {
  struct Case {
    const char* clock;
    const char* tranDate;
    const char* expected;
  } cases[] = {
      {"250102120000", "20241230", "1403/10/10"},  // not 1404/10/09 from the clock's 2025
      {"250102120000", "20240229", "1402/12/10"},  // 2025-02-29 does not exist
  };
  for (const Case& c : cases) {
    ReportHome home;
    // The home starts with its own clock in 2024, so the case's clock has to be set after it is
    // made.
    ReportHome::SetClock(c.clock);
    Rec r;
    r.date = c.tranDate;
    // MakeRecord takes field 13 from the same date, "1230" for 20241230. The field has no year,
    // and the clock now says 2025, so the right year can only come from szTranDate.
    g_TranObj = MakeRecord(r);
    // "1234" is four bytes long, which is still too short to count as a date, so the item falls
    // back to the date of the record.
    Printout item = PrintOne(home, [] { PrintReportItem(TRANS_PURCHASE, "1234"); });
    ExpectAt(item, c.expected, kRight);
    Printout line = PrintOne(home, [] { PrintReportDateLine(); });
    std::vector<PrintItem> texts = Texts(line);
    ASSERT_EQ(texts.size(), 1u) << Dump(line);
    // The date line prints without leading zeros and the item with them. Both expected dates read
    // the same either way, so one string serves for the two.
    std::string shortForm = c.expected;  // "%d/%d/%d": these dates have two-digit months and days
    EXPECT_EQ(texts[0].text, shortForm);
    // A date text longer than 4 bytes is printed as given.
    Printout given = PrintOne(home, [] { PrintReportItem(TRANS_PURCHASE, "1400/01/01"); });
    ExpectAt(given, "1400/01/01", kRight);
  }
}

TEST(ReportLayouts, transaction_list_item_prints_terminal_card_references_time_and_amount) {
  for (int twoLines : {0, 1}) {
    ReportHome home;
    Put("TERMINAL.TWOLINES", twoLines ? "1" : "0");
    Rec r;
    // Trace 123 is stored as 000123. MakeRecord also builds the time from it: 123 % 60 = 3 gives
    // 10:20:03.
    r.trace = 123;
    r.amount = "000000012000";
    r.date = "20240319";
    g_TranObj = MakeRecord(r);
    // Replaces the reference that MakeRecord derived from the trace, 456789000123, so that the two
    // numbers cannot be confused in the printout.
    strcpy(g_TranObj.IsoFields.szRrn, "456789012345");
    Printout p = PrintOne(home, [] { PrintReportItem(TRANS_PURCHASE, ""); });
    SCOPED_TRACE(Dump(p));
    EXPECT_EQ(ValueOf(p, "خرید/پایانه"), kMainTid);
    EXPECT_EQ(ValueOf(p, "کد کارتخوان"), "1");
    // The label of the card line is the issuer name stored in the record, and its value is the
    // masked card number.
    EXPECT_EQ(ValueOf(p, "ملی"), "603799******7890");
    if (twoLines) {
      EXPECT_EQ(ValueOf(p, "مرجع"), "456789012345");
      // On a line of its own the trace keeps its leading zeros; joined with the reference in the
      // one-line form it is printed as 123.
      EXPECT_EQ(ValueOf(p, "شماره پیگیری"), "000123");
    } else {
      EXPECT_EQ(ValueOf(p, "مرجع/پیگیری"), "123/456789012345");
    }
    ExpectAt(p, "10:20:03", kLeft);
    ExpectAt(p, "1402/12/29", kRight);
    int amount = Find(p, Visual("12,000 ریال"));
    ASSERT_GE(amount, 0);
    EXPECT_EQ(Texts(p)[amount].flags, kLeft);
    ExpectAt(p, Visual("مبلغ"), kRight);
    ExpectAt(p, "------------------------------", kCentre);
    // Each line of an item must be in yekan 27, whatever font was used before it.
    for (const PrintItem& t : Texts(p)) {
      EXPECT_EQ(t.family, "yekan") << t.text;
      EXPECT_EQ(t.size, 27) << t.text;
    }
  }
  // Types without a type text keep the slash.
  ReportHome home;
  g_TranObj = MakeRecord(Rec{});
  Printout club = PrintOne(home, [] { PrintReportItem(TRANS_CLUB_PURCHASE, ""); });
  EXPECT_EQ(ValueOf(club, "/پایانه"), kMainTid) << Dump(club);
}

TEST(ReportLayouts, rows_print_trace_time_and_amount_or_reference_and_amount_in_one_line) {
  ReportHome home;
  Rec r;
  r.trace = 123;
  r.amount = "000000012000";
  g_TranObj = MakeRecord(r);
  strcpy(g_TranObj.IsoFields.szRrn, "456789012345");
  Printout trace = PrintOne(home, [] { PrintReportRowTrace(); });
  Printout ref = PrintOne(home, [] { PrintReportRowRef(); });
  ASSERT_EQ(Texts(trace).size(), 3u) << Dump(trace);
  ExpectAt(trace, "000123", kRight);
  ExpectAt(trace, "10:20:03", kCentre);
  // A row shows the bare amount; the word for rial appears in the column title instead.
  ExpectAt(trace, "12,000", kLeft);
  ASSERT_EQ(Texts(ref).size(), 2u) << Dump(ref);
  ExpectAt(ref, "456789012345", kRight);
  ExpectAt(ref, "12,000", kLeft);
  for (const Printout* p : {&trace, &ref}) {
    // The columns share one line only if none of them moves the position down, so each text must
    // start at row 0.
    for (const PrintItem& t : Texts(*p)) EXPECT_EQ(t.y, 0);
    EXPECT_EQ(Flush(*p), 34) << "a row is one yekan 27 line, no margin";
    // The image has to be exactly one line high. Rows are separate printouts, and any extra height
    // would show as a gap between them on the paper.
    EXPECT_EQ(p->png().height, 34);
  }
}

TEST(ReportLayouts, date_line_is_one_centred_inverse_line) {
  ReportHome home;
  Rec r;
  r.date = "20240319";
  g_TranObj = MakeRecord(r);
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  Printout p = PrintOne(home, [] { PrintReportDateLine(); });
  ASSERT_EQ(Texts(p).size(), 1u) << Dump(p);
  PrintItem date = Texts(p)[0];
  EXPECT_EQ(date.text, "1402/12/29");
  EXPECT_EQ(date.flags, kCentre);
  EXPECT_TRUE(date.inverse);
  int bars = 0;
  // One bar under one text: the line is inverted a single time and nothing else is drawn black.
  for (const PrintItem& item : p.items) bars += item.kind == "bar";
  EXPECT_EQ(bars, 1);
  // If the flag stayed set, what is printed next would come out inverted too.
  EXPECT_EQ(g_InverseFlag, 0);
  PngImage png = p.png();
  ASSERT_FALSE(png.empty());
  // The corner is used because the date is centred, so this pixel belongs to the bar and not to a
  // letter. The value is opaque black, with alpha in the lowest byte.
  EXPECT_EQ(png.at(2, 2), 0x000000FFu) << "the bar is black";
}

TEST(ReportLayouts, every_layout_leaves_the_printer_closed_the_position_at_the_top_and_no_preprint) {
  ReportHome home;
  g_TranObj = MakeRecord(Rec{});
  ReportTotals t{};
  // The layouts run one after another in the same home, so state left by one would reach the next.
  // A new layout belongs in this list as well.
  const std::vector<std::function<void()>> layouts = {
      [] { PrintDateReportHeader(1, "1403/1/1", "1403/1/1", "1"); },
      [] { PrintColumnReportHeaderShift("1403/1/1", "1403/1/1", 1, 1); },
      [] { PrintColumnReportHeader("1403/1/1", "1403/1/1", 2); },
      [] { PrintReportDateLine(); },
      [] { PrintReportRowTrace(); },
      [] { PrintReportRowRef(); },
      [] { PrintReportItem(1, ""); },
      [] { PrintPurchaseTotals(1, 1); },
      [] { PrintPurchaseRefundTotals(1, 1, 1, 1); },
      [] { PrintReportFooter(); },
      [&] { PrintTypeTotals(&t, 1, "1403/1/1", "10:30:00"); },
      [&] { PrintCashSummaryHours(&t, 1, 0, "1403/1/1", "10:30:00", 1, "08:00", "09:00"); },
      [&] { PrintCashSummaryDates(&t, 1, 0, "1403/1/1", "1403/1/1", "1"); },
      [&] { PrintCashSummaryDatesRefund(&t, 1, 0, "1403/1/1", "1403/1/1", "1"); },
  };
  for (size_t i = 0; i < layouts.size(); ++i) {
    // Set again before each layout; otherwise a layout that does not clear the flag would pass on
    // the work of the one before it.
    g_PrePrintFlag = 1;
    Customer_Copy = 1;
    Printout p = PrintOne(home, layouts[i]);
    // -1 is the value of ifd while the printer is closed.
    EXPECT_EQ(ifd, -1) << "layout " << i;
    EXPECT_EQ(Current_YValue, 0) << "layout " << i;
    EXPECT_EQ(g_PrePrintFlag, 0) << "layout " << i;
    EXPECT_EQ(g_InverseFlag, 0) << "layout " << i;
    EXPECT_FALSE(p.png().empty()) << "layout " << i;
  }
}

TEST(ReportLayouts, damaged_records_print_only_well_formed_text_from_within_their_fields) {
  ReportHome home;
  // A fixed seed gives the same bytes on each run, so a round that fails can be repeated.
  std::mt19937 random(20240320);
  for (int round = 0; round < 12; ++round) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&g_TranObj);
    // Overwrites the whole record, numbers and flags included, so text fields may lack a
    // terminator and the type is arbitrary.
    for (size_t i = 0; i < sizeof g_TranObj; ++i) bytes[i] = static_cast<unsigned char>(random());
    // Odd rounds leave no terminator anywhere in the ISO fields, so a layout that trusts one would
    // read on into the next field. The rest of the record keeps its random bytes.
    if (round % 2) memset(&g_TranObj.IsoFields, 0xD9, sizeof g_TranObj.IsoFields);  // lead bytes, never a whole letter
    for (const std::function<void()>& layout : std::vector<std::function<void()>>{
             [] { PrintReportItem(g_TranObj.TransType, ""); }, [] { PrintReportRowTrace(); },
             [] { PrintReportRowRef(); }, [] { PrintReportDateLine(); }}) {
      // PrintOne also requires exactly one printout, so a layout that gives up on a damaged record
      // fails just as one that prints broken text.
      Printout p = PrintOne(home, layout);
      for (const PrintItem& t : Texts(p)) EXPECT_TRUE(WellFormedUtf8(t.text)) << "round " << round;
    }
  }
}

}  // namespace
