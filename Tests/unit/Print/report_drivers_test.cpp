// Report drivers over a real journal in a temporary home, answered through the
// keypad as a merchant would: which records each report counts and lists, in
// what printouts, with the merchant, shift and date questions answered or
// cancelled; 64-bit sums; the shift scan's single walk. Journal_ReadCurrent is
// wrapped at link time (by its C++ symbol) so the record reads can be counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "MessageScreens.h"
#include "PrinterHandle.h"
#include "RecordFiles.h"
#include "ReportDrivers.h"
#include "ReportLayouts.h"
#include "TranObj.h"
#include "config.h"
#include "report_fixture.h"

using namespace report_test;

// Raised by the wrapper below on each journal read. It runs on across tests, so a test that counts
// reads sets it to zero first.
static int g_reads = 0;
// Journal_ReadCurrent(int, void*).
extern "C" int __real__Z19Journal_ReadCurrentiPv(int n, void* buffer);
// The linker's wrap option sends outside references to the symbol here, while the __real_ name
// reaches the true function. The names already contain the mangled C++ symbol, so extern "C" must
// keep them from being mangled again. A change to the parameters of Journal_ReadCurrent changes
// that symbol, and both names must follow.
extern "C" int __wrap__Z19Journal_ReadCurrentiPv(int n, void* buffer) {
  ++g_reads;
  return __real__Z19Journal_ReadCurrentiPv(n, buffer);
}

namespace {

// Today is 1403/01/01 (2024-03-20); the report range is 1402/12/29 (2024-03-19)
// to today.
const std::vector<Rec>& Fixture() {
  // Built once and shared by the tests, which only read it. The expected sums below are worked out
  // from these twelve rows, so changing an amount, date, shift or terminal here means working them
  // out again.
  static const std::vector<Rec> recs = [] {
    std::vector<Rec> v(12);
    v[0] = {TRANS_PURCHASE, "20240321", 1, kMainTid, "00", "000000001000"};    // after the range
    v[1] = {TRANS_PURCHASE, "20240318", 1, kMainTid, "00", "000000002000"};    // before it
    v[2] = {TRANS_PURCHASE, "20240319", 1, kMainTid, "00", "000000003000"};    //
    v[3] = {TRANS_BILL, "20240319", 1, kMainTid, "00", "000000004000"};        //
    v[4] = {TRANS_VOUCHER, "20240319", 2, kVoucherTid, "00", "000000005000"};  // the voucher host's
    v[5] = {TRANS_PURCHASE, "20240319", 2, kMainTid, "51", "000000006000"};    // declined
    v[6] = {TRANS_BILL_CHOSEN, "20240320", 2, kMainTid, "00", "000000007000"};
    v[7] = {TRANS_CLUB_PURCHASE, "20240320", 2, kMainTid, "00", "000000008000"};
    v[8] = {TRANS_PURCHASE, "20240320", 1, kOtherTid, "00", "000000009000", 1, "000000000900"};  // shared: net
    v[9] = {TRANS_PURCHASE, "20240320", 2, kMainTid, "00", "000000010000", 0, "", 1};            // a refund
    v[10] = {99, "20240320", 1, kMainTid, "00", "000000011000"};                                 // unknown type
    v[11] = {TRANS_TOPUP, "20240320", 1, kMainTid, "00", "000000012000"};
    // Traces count from 1, so "record 3" in the comments below is v[2], and its trace prints as
    // 000003.
    for (size_t i = 0; i < v.size(); ++i) v[i].trace = static_cast<int>(i + 1);
    return v;
  }();
  return recs;
}

// A failed ASSERT returns from this helper only; the test is marked failed but runs on.
void Put(const char* key, const char* value) { ASSERT_EQ(PutCfgData(key, value, static_cast<int>(strlen(value))), 0); }

// Two merchants: the main terminal and a second one.
void TwoMerchants() {
  Put("MUlTIMERCHANT.STATUS", "1");
  Put("MUlTIMERCHANT.COUNT", "2");
  Put("MUlTIMERCHANT.ENABLE_INDEX", "1");
  Put("MUlTIMERCHANT._1.NAME", "فروشگاه یک");
  Put("MUlTIMERCHANT._1.STATUS", "1");
  Put("MUlTIMERCHANT._1.TID", kMainTid);
  Put("MUlTIMERCHANT._2.NAME", "فروشگاه دو");
  Put("MUlTIMERCHANT._2.STATUS", "1");
  Put("MUlTIMERCHANT._2.TID", kOtherTid);
}

// The range 1402/12/29 to today (prefilled).
std::vector<std::string> RangeKeys() { return Join({DateKeys("14021229"), {"enter"}}); }

// Looks at the frame as it stands when called, so the tests ask after RunReport has joined the
// screen thread.
bool MessageShown() {
  for (const std::string& p : FramePictures(FrameJson()))
    if (p == "../images/Error_Found.png") return true;
  return false;
}

// The kinds of printouts of a report, by what identifies each.
std::string KindOf(const Printout& p) {
  // The order of these checks matters, because the kinds share labels. A summary also holds the
  // purchase count, the current date and the rial note, so it is told first by its terminal
  // number.
  if (Has(p, Visual("شماره پایانه")) && Has(p, Visual("تعداد خرید"))) return "summary";
  // Stands before the list-header check because a column header prints the current date too.
  if (Has(p, Visual("مبلغ/ريال"))) return "column-header";
  if (Has(p, Visual("تاریخ جاری"))) return "list-header";
  // Type totals also hold a purchase count, so they must be recognised before the purchase totals.
  if (Has(p, Visual("مبالغ به ریال است"))) return "type-totals";
  if (Has(p, Visual("تعداد خرید"))) return "purchase-totals";
  // Has compares whole texts, so this matches the bare amount label of a list item and not "مبلغ
  // خرید". It comes before the footer check since an item ends with the same dashed line.
  if (Has(p, Visual("مبلغ"))) return "item";
  if (Texts(p).size() == 1 && Texts(p)[0].inverse) return "date:" + Texts(p)[0].text;
  if (Has(p, "------------------------------")) return "footer";
  // A row by trace has three texts and a row by reference two. The first is the trace or reference
  // number, which lets a test name the record it expects, such as "row:000003".
  if (Texts(p).size() == 3 || Texts(p).size() == 2) return "row:" + Texts(p)[0].text;
  return "?";
}

std::vector<std::string> Kinds(const std::vector<Printout>& all) {
  std::vector<std::string> kinds;
  for (const Printout& p : all) kinds.push_back(KindOf(p));
  return kinds;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + " ";
  return s;
}

// Holds the values as they are printed, with thousands separators. An empty string would mean that
// the label is absent, since ValueOf returns "" then.
struct Totals {
  std::string purchases, purchaseSum, charges, chargeSum, bills, billSum;
};

void ExpectTotals(const Printout& p, const Totals& t) {
  SCOPED_TRACE(Dump(p));
  EXPECT_EQ(ValueOf(p, "تعداد خرید"), t.purchases);
  EXPECT_EQ(ValueOf(p, "مبلغ خرید"), t.purchaseSum);
  EXPECT_EQ(ValueOf(p, "تعداد شارژ"), t.charges);
  EXPECT_EQ(ValueOf(p, "مبلغ شارژ"), t.chargeSum);
  EXPECT_EQ(ValueOf(p, "تعداد پرداخت قبض"), t.bills);
  EXPECT_EQ(ValueOf(p, "مبلغ قبض"), t.billSum);
}

TEST(ReportDrivers, summary_counts_the_approved_records_up_to_an_unknown_type) {
  ReportHome home;
  InsertRecords(Fixture());
  // The start value -1 is neither result of the report, so the checks below also show that the
  // lambda ran and returned.
  int printed = -1;
  // No keys are passed: the summary asks no question.
  RunReport([&] { printed = PrintSummaryReport(0); }, {});
  EXPECT_EQ(printed, 1);
  std::vector<Printout> all = home.Printouts();
  ASSERT_EQ(all.size(), 1u);
  const Printout& p = all[0];
  // Every approved record of the journal up to the unknown type, whatever its
  // date or terminal; the shared purchase by its net amount; the top-up after the
  // unknown type is not reached.
  ExpectTotals(p, {"6", "24,900", "1", "5,000", "2", "11,000"});
  EXPECT_TRUE(Has(p, Visual("گزارش سرجمع صندوق")));
  EXPECT_EQ(ValueOf(p, "شماره پایانه"), kMainTid);
  EXPECT_TRUE(Has(p, "1403/1/1")) << Dump(p);
  EXPECT_STREQ(m_szNameOfReport, "گزارش سرجمع");
}

TEST(ReportDrivers, summary_without_anything_to_count_prints_nothing_and_tells_unless_quiet) {
  // Each case leaves nothing to count: an empty journal, an unknown type ahead of a good record,
  // and a lone declined record.
  struct Case {
    std::vector<Rec> recs;
    int quiet;
  } cases[] = {
      {{}, 0},
      {{}, 1},
      {{Rec{99}, Rec{}}, 0},  // an unknown type first ends the scan at once
      {{Rec{1, "20240320", 1, kMainTid, "51"}}, 1},
  };
  for (const Case& c : cases) {
    ReportHome home;
    InsertRecords(c.recs);
    int printed = -1;
    RunReport([&] { printed = PrintSummaryReport(c.quiet); }, {});
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(home.Printouts().empty());
    // The message must appear exactly when quiet is 0, so the quiet cases also check that no
    // message is left on the screen.
    EXPECT_EQ(MessageShown(), c.quiet == 0) << c.recs.size() << " records, quiet " << c.quiet;
  }
}

TEST(ReportDrivers, cash_desk_totals_count_the_range_by_merchant_shift_and_refund_mode) {
  // The three flags switch on the merchant choice, the shift question and the refund mode. The
  // keys answer the questions in the order they come: merchant or shift first, then start and end
  // date.
  struct Case {
    const char* what;
    int merchants, shifts, refunds;
    std::vector<std::string> keys;
    Totals totals;
    std::string refundCount, refundSum;
    std::string terminal;
  } cases[] = {
      {"all", 0, 0, 0, RangeKeys(), {"4", "21,900", "1", "5,000", "2", "11,000"}, "", "", kMainTid},
      {"refund mode", 0, 0, 1, RangeKeys(), {"3", "11,900", "1", "5,000", "2", "11,000"}, "1", "10,000", kMainTid},
      // The main merchant's records and the voucher host's; not the second merchant's.
      {"main merchant",
       1,
       0,
       0,
       Join({{"1"}, RangeKeys()}),
       {"3", "21,000", "1", "5,000", "2", "11,000"},
       "",
       "",
       kMainTid},
      {"second merchant", 1, 0, 0, Join({{"2"}, RangeKeys()}), {"1", "900", "1", "5,000", "0", "0"}, "", "", kOtherTid},
      // Shift 2 only: the unknown type is of shift 1, so the scan goes past it.
      {"shift 2",
       0,
       1,
       0,
       Join({{"back", "2", "enter"}, RangeKeys()}),
       {"2", "18,000", "1", "5,000", "1", "7,000"},
       "",
       "",
       kMainTid},
      {"shift question cancelled",
       0,
       1,
       0,
       Join({{"esc"}, RangeKeys()}),
       {"4", "21,900", "1", "5,000", "2", "11,000"},
       "",
       "",
       kMainTid},
  };
  // The range holds purchases of 3,000, 8,000, 900 net and 10,000, together 21,900. Refund mode
  // moves the 10,000 to its own lines and leaves 11,900. The main merchant loses the 900 of the
  // other terminal, which gives 21,000. Shift 2 keeps 8,000 + 10,000 = 18,000. The top-up of
  // 12,000 is in no case: it follows the unknown type, and for shift 2 it belongs to the wrong
  // shift.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new home for each case starts with an empty journal and no printouts, so the single
    // printout expected below belongs to this case.
    ReportHome home;
    InsertRecords(Fixture());
    if (c.merchants) TwoMerchants();
    Put("SHIFT.STATUS", c.shifts ? "1" : "0");
    Put("SALE_TYPE.STATUS", c.refunds ? "1" : "0");
    std::string out = RunReport([] { PrintTotalWithDate(); }, c.keys);
    EXPECT_NE(out.find("PrintTotalWithDate "), std::string::npos);
    std::vector<Printout> all = home.Printouts();
    ASSERT_EQ(all.size(), 1u);
    const Printout& p = all[0];
    ExpectTotals(p, c.totals);
    // Outside refund mode the expected value is "", which means that the refund label is not
    // printed at all, not that it shows zero.
    EXPECT_EQ(ValueOf(p, "تعداد برگشت از خرید"), c.refundCount);
    EXPECT_EQ(ValueOf(p, "مبلغ برگشت از خرید"), c.refundSum);
    // The refund form of the summary has no card reader line, so its presence tells which of the
    // two forms was chosen.
    EXPECT_EQ(Has(p, Visual("کد کارتخوان")), c.refunds == 0);
    EXPECT_EQ(ValueOf(p, "شماره پایانه"), c.terminal);
    ExpectTotals(p, c.totals);
    // The two dates differ in form: the month and day of today are printed without leading zeros.
    EXPECT_TRUE(Has(p, Visual("از1402/12/29"))) << Dump(p);
    EXPECT_TRUE(Has(p, Visual("تا1403/1/1")));
  }
}

TEST(ReportDrivers, column_reports_list_the_purchases_of_the_range_with_a_date_line_for_each_day) {
  struct Case {
    void (*report)(void);
    int refunds;
    const char* title;
  } cases[] = {{PrintColumnReportByTrace, 0, "گزارش ستونی با پیگیری"},
               {PrintColumnReportByRRN, 1, "'گزارش ستونی با مرجع"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ReportHome home;
    InsertRecords(Fixture());
    Put("SALE_TYPE.STATUS", c.refunds ? "1" : "0");
    RunReport(c.report, RangeKeys());
    std::vector<Printout> all = home.Printouts();
    // The trace report prints three columns with the time, the reference report two without it.
    // The same records are expected from both.
    bool trace = c.report == PrintColumnReportByTrace;
    // Records 3, 8, 9 and 10: purchases and the club purchase of the range; the
    // bill, charges, top-up and the unknown type are passed over.
    std::vector<std::string> rows =
        trace ? std::vector<std::string>{"000003", "000008", "000009", "000010"}
              : std::vector<std::string>{"456789000003", "456789000008", "456789000009", "456789000010"};
    // A date line comes before the first row of each day, not before each row: one for record 3,
    // one for records 8 to 10. The refund, record 10, keeps its row in refund mode too.
    std::vector<std::string> expected = {"column-header",  "date:1402/12/29", "row:" + rows[0], "date:1403/1/1",
                                         "row:" + rows[1], "row:" + rows[2],  "row:" + rows[3], "purchase-totals"};
    ASSERT_EQ(Kinds(all), expected) << Joined(Kinds(all));
    EXPECT_TRUE(Has(all[0], Visual(c.title)));
    EXPECT_EQ(Has(all[0], Visual("ساعت")), trace);
    // The shared purchase lists its full amount and counts its net amount.
    EXPECT_TRUE(Has(all[5], "9,000"));
    const Printout& totals = all.back();
    // Refund mode splits the same 21,900 into 11,900 of purchases and 10,000 of refunds.
    if (c.refunds) {
      EXPECT_EQ(ValueOf(totals, "تعداد خرید"), "3");
      EXPECT_EQ(ValueOf(totals, "مبلغ خرید"), "11,900");
      EXPECT_EQ(ValueOf(totals, "تعداد برگشت از خرید"), "1");
      EXPECT_EQ(ValueOf(totals, "مبلغ برگشت از خرید"), "10,000");
    } else {
      EXPECT_EQ(ValueOf(totals, "تعداد خرید"), "4");
      EXPECT_EQ(ValueOf(totals, "مبلغ خرید"), "21,900");
      EXPECT_FALSE(Has(totals, Visual("تعداد برگشت از خرید")));
    }
  }
}

TEST(ReportDrivers, column_report_of_fifty_purchases_over_three_days_is_fifty_five_printouts) {
  ReportHome home;
  std::vector<Rec> recs;
  const char* days[] = {"20240318", "20240319", "20240320"};
  for (int i = 0; i < 50; ++i) {
    Rec r;
    // Integer division spreads the records in date order: i from 0 to 16 gives day 0, 17 to 33 day
    // 1 and 34 to 49 day 2, so 17, 17 and 16 records.
    r.date = days[i * 3 / 50];
    r.trace = i + 1;
    recs.push_back(r);
  }
  InsertRecords(recs);
  // The start is 1402/12/28, the first of the three days; the end date is accepted as prefilled,
  // which is today.
  RunReport(PrintColumnReportByTrace, Join({DateKeys("14021228"), {"enter"}}));
  std::vector<Printout> all = home.Printouts();
  // One column header, three date lines, fifty rows and one printout of totals make 55.
  ASSERT_EQ(all.size(), 55u);
  std::vector<std::string> dates;
  int rows = 0;
  for (const std::string& k : Kinds(all)) {
    // rfind with position 0 tests for a prefix, and substr(5) drops "date:" to leave the date
    // alone.
    if (k.rfind("date:", 0) == 0) dates.push_back(k.substr(5));
    rows += k.rfind("row:", 0) == 0;
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"1402/12/28", "1402/12/29", "1403/1/1"}));
  EXPECT_EQ(rows, 50);
  EXPECT_EQ(KindOf(all[0]), "column-header");
  EXPECT_EQ(ValueOf(all.back(), "تعداد خرید"), "50");
  // Fifty records at the default amount of 1,000.
  EXPECT_EQ(ValueOf(all.back(), "مبلغ خرید"), "50,000");
}

TEST(ReportDrivers, transaction_list_prints_header_each_record_type_totals_and_footer) {
  for (int refunds : {0, 1}) {
    ReportHome home;
    InsertRecords(Fixture());
    Put("SALE_TYPE.STATUS", refunds ? "1" : "0");
    RunReport(PrintTransDateToDate, RangeKeys());
    std::vector<Printout> all = home.Printouts();
    // Records 3, 4, 5, 8, 9, 10 and 12: the bill of type 7 and the unknown type
    // are not listed, and the unknown type ends nothing.
    std::vector<std::string> expected = {"list-header", "item", "item", "item",        "item",
                                         "item",        "item", "item", "type-totals", "footer"};
    ASSERT_EQ(Kinds(all), expected) << Joined(Kinds(all));
    EXPECT_TRUE(Has(all[0], Visual("چاپ تراکنش تاریخ تا تاریخ")));
    EXPECT_TRUE(Has(all[0], Visual("از1402/12/29")));
    // The fourth entry is empty because the club purchase has no type text; its label is just
    // "/پایانه".
    const char* types[] = {"خرید", "پرداخت قبض", "خرید شارژ", "", "خرید", "خرید", "خرید شارژمستقیم"};
    const char* dates[] = {"1402/12/29", "1402/12/29", "1402/12/29", "1403/01/01",
                           "1403/01/01", "1403/01/01", "1403/01/01"};
    for (int i = 0; i < 7; ++i) {
      std::string label = std::string(types[i]) + "/پایانه";
      // ValueOf finds the terminal number beside the label, so a value that is not empty shows
      // that this item carries the expected type.
      EXPECT_FALSE(ValueOf(all[1 + i], label.c_str()).empty()) << i << ": " << Dump(all[1 + i]);
      EXPECT_TRUE(Has(all[1 + i], dates[i])) << i << ": " << Dump(all[1 + i]);
    }
    // Item 5 is record 9, the purchase made on the second terminal.
    EXPECT_EQ(ValueOf(all[5], "خرید/پایانه"), kOtherTid);
    // In refund mode the refund is listed but not counted.
    ExpectTotals(all[8], {refunds ? "3" : "4", refunds ? "11,900" : "21,900", "2", "17,000", "1", "4,000"});
    EXPECT_FALSE(Has(all[8], Visual("تعداد برگشت از خرید")));
  }
}

TEST(ReportDrivers, a_cancelled_question_ends_the_report_without_printing) {
  // Each case stops at a different question. For the end date, "enter" accepts the prefilled start
  // and "esc" then cancels; the invalid start date has month 13.
  struct Case {
    const char* what;
    void (*report)(void);
    int merchants;
    std::vector<std::string> keys;
    const char* terminal;  // m_szTerminal afterwards: the column reports clear it first
  } cases[] = {
      {"merchant list", PrintTotalWithDate, 1, {"esc"}, "55555555"},
      {"merchant list", PrintTransDateToDate, 1, {"esc"}, "55555555"},
      {"merchant list", PrintColumnReportByTrace, 1, {"esc"}, ""},
      {"start date", PrintTotalWithDate, 0, {"esc"}, kMainTid},
      {"end date", PrintTransDateToDate, 0, {"enter", "esc"}, "55555555"},
      {"invalid start date", PrintColumnReportByRRN, 0, DateKeys("14031301"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportHome home;
    InsertRecords(Fixture());
    if (c.merchants) TwoMerchants();
    // The zeroed 64-byte buffers are compared whole, so a receipt header line changed by a
    // cancelled report would show.
    std::string ln1Before(64, 0);
    GetCfgData("RECEIPT.HEADER.LN1", ln1Before.data(), 64);
    // A marker that is neither terminal of the fixture. Afterwards it tells apart a report that
    // left the terminal alone, one that cleared it, and the totals report, which has set the main
    // terminal before it asks for the dates.
    strcpy(m_szTerminal, "55555555");
    RunReport(c.report, c.keys);
    EXPECT_TRUE(home.Printouts().empty());
    std::string ln1After(64, 0);
    GetCfgData("RECEIPT.HEADER.LN1", ln1After.data(), 64);
    EXPECT_EQ(ln1After, ln1Before);
    EXPECT_STREQ(m_szTerminal, c.terminal);
    if (c.merchants) {
      // No date screen came after the cancelled list.
      EXPECT_TRUE(TextsNamed(FrameJson(), Visual("تاریخ شروع را وارد کنید")).empty());
    }
  }
}

TEST(ReportDrivers, several_merchants_none_enabled_is_a_cancelled_choice) {
  ReportHome home;
  InsertRecords(Fixture());
  TwoMerchants();
  Put("MUlTIMERCHANT._1.STATUS", "0");
  Put("MUlTIMERCHANT._2.STATUS", "0");
  // With no merchant to offer there is nothing to answer, so the report has to end without a key
  // being pressed.
  RunReport(PrintTransDateToDate, {});
  EXPECT_TRUE(home.Printouts().empty());
  EXPECT_TRUE(TextsNamed(FrameJson(), Visual("تاریخ شروع را وارد کنید")).empty());
}

TEST(ReportDrivers, nothing_to_list_shows_the_message_before_or_after_the_questions) {
  struct Case {
    const char* what;
    void (*report)(void);
    // False leaves the journal empty. These cases pass no keys, as the report must show its
    // message before it asks for a date.
    bool records;
    std::vector<std::string> keys;
  } cases[] = {
      {"empty journal", PrintTotalWithDate, false, {}},
      {"empty journal", PrintColumnReportByTrace, false, {}},
      {"empty journal", PrintTransDateToDate, false, {}},
      // End before start.
      {"reversed range", PrintTotalWithDate, true, Join({{"enter"}, DateKeys("14021229")})},
      {"reversed range", PrintColumnReportByRRN, true, Join({{"enter"}, DateKeys("14021229")})},
      {"reversed range", PrintTransDateToDate, true, Join({{"enter"}, DateKeys("14021229")})},
      // Only the day before the range's first record.
      {"empty day", PrintColumnReportByTrace, true, Join({DateKeys("14021227"), DateKeys("14021227")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportHome home;
    if (c.records) InsertRecords(Fixture());
    // For a reversed range "enter" takes today as the start and the typed end is 1402/12/29, a day
    // earlier. The questions are accepted and the message comes after them.
    RunReport(c.report, c.keys);
    EXPECT_TRUE(home.Printouts().empty());
    EXPECT_TRUE(MessageShown());
    if (!c.records) {
      EXPECT_TRUE(TextsNamed(FrameJson(), Visual("تاریخ شروع را وارد کنید")).empty());
    }
  }
}

TEST(ReportDrivers, sums_beyond_32_bits_print_whole) {
  ReportHome home;
  Rec big;
  // One amount of 3,000,000,000 is already above the signed 32-bit limit of 2,147,483,647. The sum
  // of 9,000,000,000 would be cut to 410,065,408 in 32 bits.
  big.amount = "003000000000";
  InsertRecords({big, big, big});
  // The three reports print into one home and their printouts add up, so all[0] is the summary.
  RunReport([] { PrintSummaryReport(0); }, {});
  RunReport(PrintTransDateToDate, {"enter", "enter"});
  RunReport(PrintColumnReportByTrace, {"enter", "enter"});
  std::vector<Printout> all = home.Printouts();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(ValueOf(all[0], "مبلغ خرید"), "9,000,000,000") << Dump(all[0]);
  int totals = 0;
  for (const Printout& p : all)
    if (KindOf(p) == "type-totals" || KindOf(p) == "purchase-totals") {
      EXPECT_EQ(ValueOf(p, "مبلغ خرید"), "9,000,000,000") << Dump(p);
      ++totals;
    }
  // Two totals, one from the list and one from the column report, must have been seen; without
  // this count the loop would pass if neither were found. KindOf calls the first printout
  // "summary", so it is not among them.
  EXPECT_EQ(totals, 2);
}

TEST(ReportDrivers, shift_scan_reads_the_journal_once_and_leaves_the_cursor_and_record_alone) {
  ReportHome home;
  Put("SHIFT.STATUS", "1");
  // Once the journal holds records the scan returns this shift number; 50 cannot be mistaken for
  // the 12 records or for the 0 of an empty journal.
  Put("SHIFT.NO", "50");
  EXPECT_EQ(ScanShiftTotals(), 0) << "an empty journal returns 0";
  InsertRecords(Fixture());
  g_TranObj = MakeRecord(Rec{});
  // The scan has to read records without going through g_TranObj, which is compared byte for byte
  // with this copy at the end.
  TranObj before = g_TranObj;
  Journal_MoveFirst(JOURNAL_TRANSACTION);
  // Set to zero just before the call, so that reads made by the earlier scan and by the setup do
  // not count.
  g_reads = 0;
  EXPECT_EQ(ScanShiftTotals(), 50);
  // The unknown type is record 11, so twelve reads also show that it does not stop this scan.
  EXPECT_EQ(g_reads, 12) << "one read of each record";
  EXPECT_EQ(g_JournalState[JOURNAL_TRANSACTION].cursor, 11) << "the walk ends on the last record";
  EXPECT_EQ(memcmp(&before, &g_TranObj, sizeof before), 0);
  EXPECT_TRUE(home.Printouts().empty());
}

}  // namespace
