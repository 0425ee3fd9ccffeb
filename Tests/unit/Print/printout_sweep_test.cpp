// Every printout that ends with the call centre or carries the card reader code,
// in each release, on the PC printer (the canvas's text records): with
// TERMINAL.PRINTSERIAL on, QELPOS prints RECEIPT.HEADER.CALLCENTER after
// "مرکز تماس" and the earlier release "000-00000000" in the same place; with it
// off neither prints the line. QELPOS prints RECEIPT.HEADER.CODECARDKHAN after
// "کد کارتخوان"; the earlier release has no such line anywhere, and its
// transaction-list item goes from the terminal line straight to the card line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConfigPrintout.h"
#include "PacketExchange.h"
#include "PrePrintHeader.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "ReportLayouts.h"
#include "Reprints.h"
#include "TransReceipt.h"
#include "config.h"
#include "receipt_home.h"
#include "temp_home.h"

namespace {

// The same tests run against either release; this picks which set of expectations applies.
bool Legacy() { return std::string(ReleaseName()) == "QELPOS-legacy"; }

// Must differ from the earlier release's "000-00000000", or the test could not tell the configured
// number from the fixed one.
const char* const kConfiguredCallCentre = "021-99999999";
const char* const kCardReaderCode = "1234";

// Passes the length explicitly, so the terminator is not counted as part of the value.
void Put(const char* key, const std::string& value) { PutCfgData(key, value.data(), (int)value.size()); }

// One printout (or a printout and the footer printout after it) and whether
// QELPOS puts the call-centre and card reader lines on it.
struct Kind {
  const char* name;
  std::function<void()> print;
  // callCentre holds only while TERMINAL.PRINTSERIAL is on; cardReader holds for both settings.
  // The earlier release is expected to print no card reader line whatever this says.
  bool callCentre, cardReader;
};

class PrintoutSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    Put("TERMINAL.FIRSTPRINT", "0");
    Put("TERMINAL.TWOLINES", "0");
    Put("SHIFT.STATUS", "0");
    Put("RECEIPT.HEADER.CALLCENTER", kConfiguredCallCentre);
    Put("RECEIPT.HEADER.CODECARDKHAN", kCardReaderCode);
    std::snprintf(m_szNameOfReport, sizeof m_szNameOfReport, "%s", "گزارش");
    // A reversal left waiting would change the body that a receipt without a reply takes, so both
    // journals start empty.
    Journal_Clear(JOURNAL_REVERSAL);
    Journal_Clear(JOURNAL_LASTTKT);
  }
  // Returns what print added to the home, which may be more than one printout. The console output
  // is captured and dropped to keep the test log readable.
  std::vector<Printout> Run(const std::function<void()>& print) {
    size_t before = home_.Printouts().size();
    testing::internal::CaptureStdout();
    print();
    testing::internal::GetCapturedStdout();
    return home_.PrintoutsFrom(before);
  }
  ReceiptHome home_;
};

// The value printed left on the line of the item drawn as label (right), or
// "missing".
const PrintItem* ValueBeside(const Printout& p, const PrintItem& label) {
  // Takes the first text with the label's y and flags 4, which is how left-aligned text is
  // recorded. The result points into p.items, so it is valid only while p lives; nullptr means no
  // value on that line.
  for (const PrintItem& item : p.items)
    if (item.kind == "text" && item.y == label.y && item.flags == 4) return &item;
  return nullptr;
}

std::vector<Kind> AllPrintouts() {
  // Static so that the lambdas can use it without a capture and its address stays valid after this
  // function has returned.
  static ReportTotals totals = {2, 24000, 1, 5000, 1, 7000, 1, 12000};
  return {
      {"customer copy",
       [] {
         ResetPrintState();
         g_TranObj = ApprovedRecord(TRANS_PURCHASE);
         PrintTransReceipt(0);
       },
       true, true},
      {"merchant copy",
       [] {
         ResetPrintState();
         SetCustomerCopy();
         g_TranObj = ApprovedRecord(TRANS_PURCHASE);
         PrintTransReceipt(0);
       },
       true, true},
      {"failed tail",
       [] {
         // The failed tail needs three things together: no reply, COMM_NO_REPLY and a reversal
         // still queued. With an empty queue the same record would take the answered body. The
         // journal is cleared again afterwards so that later printouts do not meet this reversal.
         TranObj t = ApprovedRecord(TRANS_PURCHASE);
         t.bRespRecv = 0;
         std::memcpy(t.szResultCode, "-3", 2);
         std::strcpy(t.IsoFields.szMsgCode, "0200");
         Journal_Insert(JOURNAL_REVERSAL, &t);
         ResetPrintState();
         g_TranObj = t;
         PrintTransReceipt(COMM_NO_REPLY);
         Journal_Clear(JOURNAL_REVERSAL);
       },
       true, true},
      {"reprint",
       [] {
         g_TranObj = ApprovedRecord(TRANS_PURCHASE);
         ReprintTransReceipt(TRANS_PURCHASE);
       },
       true, true},
      {"pre-printed customer header",
       [] {
         TranObj t = ApprovedRecord(TRANS_PURCHASE);
         PrePrintCustomerHeader(&t);
         // Here the reset follows the print, so the next entry does not start from the state the
         // header left behind.
         ResetPrintState();
       },
       false, true},
      {"column report header", [] { PrintColumnReportHeader("1403/01/01", "1403/01/02", REPORT_COLUMNS_TRACE); }, false,
       true},
      {"transaction-list item",
       [] {
         g_TranObj = ApprovedRecord(TRANS_PURCHASE);
         PrintReportItem(TRANS_PURCHASE, "");
       },
       false, true},
      {"purchase totals", [] { PrintPurchaseTotals(2, 24000); }, true, false},
      {"purchase and refund totals", [] { PrintPurchaseRefundTotals(2, 24000, 1, 12000); }, true, false},
      {"report footer", [] { PrintReportFooter(); }, true, false},
      {"cash-desk summary by hours",
       [] { PrintCashSummaryHours(&totals, 1, 0, "1403/01/01", "10:30", 1, "08:00", "12:00"); }, true, true},
      {"cash-desk summary by dates", [] { PrintCashSummaryDates(&totals, 1, 1, "1403/01/01", "1403/01/02", "1"); },
       true, true},
      {"cash-desk summary with refunds",
       [] { PrintCashSummaryDatesRefund(&totals, 1, 0, "1403/01/01", "1403/01/02", "1"); }, true, false},
      {"configuration success and its footer", [] { PrintConfigSuccess("11111111", "000000000011111"); }, true, true},
  };
}

TEST_F(PrintoutSweep, call_centre_and_card_reader_lines_of_every_printout_with_printserial_on_and_off) {
  // The record holds texts in the order they were drawn, so the labels are converted with Visual
  // before they are compared.
  const std::string callCentreLabel = Visual("مرکز تماس");
  const std::string cardReaderLabel = Visual("کد کارتخوان");
  const std::string number = Legacy() ? "000-00000000" : kConfiguredCallCentre;
  for (int serial : {1, 0}) {
    Put("TERMINAL.PRINTSERIAL", std::to_string(serial));
    for (const Kind& k : AllPrintouts()) {
      SCOPED_TRACE(std::string(k.name) + (serial ? ", PRINTSERIAL on" : ", PRINTSERIAL off"));
      std::vector<Printout> made = Run(k.print);
      // Without this, a layout that printed nothing would pass wherever the expected number of
      // lines is 0.
      ASSERT_FALSE(made.empty());
      // Counted over everything one call printed, because the line may stand on the footer
      // printout rather than on the first one.
      int callCentreLines = 0, cardReaderLines = 0;
      for (const Printout& p : made) {
        std::string record = ReadFileBytes(p.txt_path);
        if (Legacy()) {
          // The label is searched for in both visual and logical order, so a line drawn without
          // the conversion would be found as well.
          EXPECT_EQ(record.find(kConfiguredCallCentre), std::string::npos) << record;
          EXPECT_EQ(record.find(cardReaderLabel), std::string::npos) << record;
          EXPECT_EQ(record.find("کد کارتخوان"), std::string::npos) << record;
        }
        for (const PrintItem& item : p.items) {
          if (item.kind != "text") continue;
          if (item.text == callCentreLabel) {
            ++callCentreLines;
            // Where QELPOS prints the configured number: left on the label's
            // line, in the receipt end's courbd 20.
            const PrintItem* value = ValueBeside(p, item);
            // Fatal, because value is dereferenced next. The label itself is right-aligned (flags
            // 6), so it can never be taken for its own value.
            ASSERT_NE(value, nullptr) << record;
            EXPECT_EQ(value->text, number);
            EXPECT_EQ(value->x, 0);
            EXPECT_EQ(value->family + std::to_string(value->size), "courbd20");
            EXPECT_EQ(item.flags, 6);
          }
          if (item.text == cardReaderLabel) {
            ++cardReaderLines;
            const PrintItem* value = ValueBeside(p, item);
            ASSERT_NE(value, nullptr) << record;
            EXPECT_EQ(value->text, kCardReaderCode);
          }
        }
      }
      // Exactly one line is expected, so a duplicate fails as well as a missing one. The report
      // footer, for example, must give 1 with PRINTSERIAL on and 0 with it off.
      EXPECT_EQ(callCentreLines, k.callCentre && serial ? 1 : 0);
      // PRINTSERIAL plays no part here: the column report header must give 1 in both passes on
      // QELPOS and 0 in both on the earlier release.
      EXPECT_EQ(cardReaderLines, k.cardReader && !Legacy() ? 1 : 0);
    }
  }
}

TEST_F(PrintoutSweep, transaction_list_item_feeds_once_where_the_earlier_release_has_no_card_reader_line) {
  g_TranObj = ApprovedRecord(TRANS_PURCHASE);
  std::vector<Printout> made = Run([] { PrintReportItem(TRANS_PURCHASE, ""); });
  ASSERT_EQ(made.size(), 1u);
  // Both lines are found by their values, the terminal number and the masked card number, which do
  // not depend on how the labels are drawn.
  const PrintItem* terminal = FindText(made[0], "12345678");
  const PrintItem* card = FindText(made[0], "603799******7890");
  ASSERT_TRUE(terminal && card);
  int line = ReceiptFontHeight(PRINT_FONT_YEKAN, 27);
  // On QELPOS the card reader line stands between the two, so they lie two feeds apart; in the
  // earlier release one feed separates them. With a line of 30 rows that is 60 against 30, so a
  // blank line left in place of the missing one would fail.
  EXPECT_EQ(card->y - terminal->y, (Legacy() ? 1 : 2) * line);
  EXPECT_EQ(card->family + std::to_string(card->size), "yekan27");
}

}  // namespace
