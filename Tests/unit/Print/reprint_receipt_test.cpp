// A journal record printed again as a duplicate: the duplicate title of each
// type, the terminal the record was made with, the shift line, the record's own
// date (its year, month and day), no charge PIN, the footers, and the failed
// tail as the whole body of an unanswered record; a reprint never writes the
// ticket file, and a masked record reprints as the record it was made from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Calendar.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "ReceiptText.h"
#include "RecordFiles.h"
#include "Reprints.h"
#include "config.h"
#include "printer.h"
#include "receipt_home.h"
#include "temp_home.h"

// Counts the printouts handed to the printer, made or refused.
static int g_printSurfaceCalls = 0;
extern "C" int __real_print_surface(int handle, IDirectFBSurface* surface, int height);
extern "C" int __wrap_print_surface(int handle, IDirectFBSurface* surface, int height) {
  ++g_printSurfaceCalls;
  return __real_print_surface(handle, surface, height);
}

namespace {

class ReprintReceipt : public ::testing::Test {
 protected:
  void SetUp() override {
    PutCfgData("SHIFT.STATUS", "0", 1);
    PutCfgData("RECEIPT.FOOTER.LN1", "thank you", 9);
    Journal_Clear(JOURNAL_LASTTKT);
  }
  Printout Reprint(const TranObj& t) {
    size_t before = home_.Printouts().size();
    g_TranObj = t;
    ReprintTransReceipt(t.TransType);
    std::vector<Printout> made = home_.PrintoutsFrom(before);
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? Printout{} : made.back();
  }
  ReceiptHome home_;
};

TEST_F(ReprintReceipt, each_type_prints_its_duplicate_title) {
  struct Case {
    int type;
    const char* title;  // "" for an empty title line
  } cases[] = {
      {TRANS_PURCHASE, "خرید-رسید مجدد"},
      {TRANS_BILL_CHOSEN, "پرداخت قبض-رسید مجدد"},
      {TRANS_BILL, "پرداخت قبض-رسید مجدد"},
      {TRANS_VOUCHER, "خرید شارژ-رسید مجدد"},
      {TRANS_TOPUP, "خرید شارژمستقیم-رسید مجدد"},
      // The club types have no type text; they are still marked as duplicates.
      {TRANS_CLUB_PURCHASE, "-رسید مجدد"},
      {TRANS_CLUB_BALANCE, "-رسید مجدد"},
      {TRANS_BALANCE, "موجودی-رسید مشتری"},
      {TRANS_PURCHASE_BY_ID, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Printout p = Reprint(ApprovedRecord(c.type));
    const PrintItem* terminal = FindText(p, Visual("شماره پایانه"));
    ASSERT_NE(terminal, nullptr);
    const PrintItem* title = nullptr;
    for (const PrintItem& item : p.items)
      if (item.kind == "text" && item.flags == 5 && item.y < terminal->y) title = &item;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, c.title[0] ? Visual(c.title) : "");
  }
}

TEST_F(ReprintReceipt, purchase_duplicate_prints_the_records_terminal_and_its_end) {
  PutCfgData("TERMINAL.PRINTSERIAL", "1", 1);
  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  std::strcpy(t.IsoFields.szTermId, "87654321");
  Printout p = Reprint(t);
  EXPECT_TRUE(Drew(p, "87654321")) << "the terminal the transaction was made with";
  EXPECT_FALSE(Drew(p, "12345678"));
  EXPECT_FALSE(DrewFarsi(p, "شماره پذیرنده")) << "no merchant line";
  EXPECT_TRUE(DrewFarsi(p, "کد کارتخوان"));
  EXPECT_FALSE(DrewFarsi(p, "شماره شیفت"));
  EXPECT_TRUE(Drew(p, "603799******7890"));
  EXPECT_TRUE(DrewFarsi(p, "بانک نمونه"));
  EXPECT_TRUE(DrewFarsi(p, "--------***تراکنش موفق***--------"));
  EXPECT_FALSE(Drew(p, "------------------------------")) << "the separator is for charges";
  const PrintItem* footer = FindText(p, "thank you");
  const PrintItem* callCentre = FindText(p, "021-00000000");
  ASSERT_TRUE(footer && callCentre);
  EXPECT_EQ(footer->family + std::to_string(footer->size), "courbd25");
  EXPECT_LT(footer->y, callCentre->y);
  int h20 = ReceiptFontHeight(PRINT_FONT_COURBD, 20);
  EXPECT_EQ(FlushHeight(p), callCentre->y + h20 + h20 + 60);
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 0) << "reprints write no ticket";
  EXPECT_EQ(Customer_Copy, 0);
  EXPECT_EQ(g_PrePrintFlag, 0);

  PutCfgData("SHIFT.STATUS", "1", 1);
  Printout shifted = Reprint(t);
  const PrintItem* shift = FindText(shifted, Visual("شماره شیفت"));
  ASSERT_NE(shift, nullptr);
  EXPECT_TRUE(Drew(shifted, "3"));
}

TEST_F(ReprintReceipt, voucher_duplicate_never_prints_the_charge_pin) {
  SetCustomerCopy();
  TranObj t = ApprovedRecord(TRANS_VOUCHER);  // even a record that still held one
  Printout p = Reprint(t);
  EXPECT_FALSE(DrewFarsi(p, "رمز شارژ"));
  EXPECT_EQ(ReadFileBytes(p.txt_path).find("7777888899990000"), std::string::npos);
  EXPECT_TRUE(Drew(p, "1234-5678-9012"));
  EXPECT_TRUE(Drew(p, "*140*#PIN#"));
  const PrintItem* separator = FindText(p, "------------------------------");
  const PrintItem* banner = FindText(p, Visual("--------***تراکنش موفق***--------"));
  ASSERT_TRUE(separator && banner);
  EXPECT_GT(separator->y, banner->y) << "charges end their body with a separator";
}

TEST_F(ReprintReceipt, a_record_prints_its_own_year_month_and_day) {
  // Reprinted on 2025-01-02: the year of szTranDate, not of the clock.
  ASSERT_EQ(SetDateTimeText("250102103000"), 0);
  struct Case {
    const char* tranDate;
    const char* mmdd;
    const char* printed;
  } cases[] = {
      {"20241230", "1230", "1403/10/10"},
      {"20240229", "0229", "1402/12/10"},
      {"20250101", "0101", "1403/10/12"},
  };
  for (const Case& c : cases) {
    TranObj t = ApprovedRecord(TRANS_PURCHASE);
    std::strcpy(t.szTranDate, c.tranDate);
    std::strcpy(t.IsoFields.szLocalDate, c.mmdd);
    Printout p = Reprint(t);
    EXPECT_TRUE(Drew(p, c.printed)) << c.tranDate;
    int year = std::atoi(std::string(c.tranDate, 4).c_str());
    EXPECT_EQ(PersianDateOf(year, std::atoi(std::string(c.mmdd, 2).c_str()), std::atoi(c.mmdd + 2)), c.printed)
        << "ICU agrees";
  }
}

TEST_F(ReprintReceipt, an_unanswered_record_ends_with_the_failed_tail) {
  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  t.bRespRecv = 0;
  g_printSurfaceCalls = 0;
  Printout p = Reprint(t);
  EXPECT_EQ(g_printSurfaceCalls, 1) << "nothing is drawn or sent after the tail";
  EXPECT_TRUE(DrewFarsi(p, "تراکنش نا معتبر است"));
  EXPECT_FALSE(DrewFarsi(p, "--------***تراکنش موفق***--------"));
  int footers = 0, callCentres = 0, flushes = 0;
  for (const PrintItem& item : p.items) {
    footers += item.kind == "text" && item.text == "thank you";
    callCentres += item.kind == "text" && item.text == "021-00000000";
    flushes += item.kind == "flush";
  }
  EXPECT_EQ(footers, 1) << "the tail prints the footers once";
  EXPECT_EQ(callCentres, 1);
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(DrawnTexts(p).back(), Visual("مرکز تماس"));
}

TEST_F(ReprintReceipt, stored_fields_cut_inside_a_character_print_as_well_formed_text) {
  // A record file holds whatever was written to it: a letter across the 6th
  // and 7th bytes of the card number, the 2nd and 3rd of the time, and inside
  // the amount that the thousands separators split.
  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  std::strcpy(t.IsoFields.szPan,
              "60379\xD8\xA7"
              "12345678");
  std::strcpy(t.IsoFields.szLocalTime,
              "1\xD8\xA7"
              "030");
  std::strcpy(t.IsoFields.szAmount, "0\xD8\xA7\xD8\xA7\xD8\xA7\xD8\xA7");
  Printout p = Reprint(t);
  for (const std::string& text : DrawnTexts(p)) {
    char copy[512];
    CopyUtf8Text(copy, sizeof copy, text.c_str(), text.size());
    EXPECT_EQ(std::string(copy), text) << "ill-formed: " << testing::PrintToString(text);
  }
  EXPECT_TRUE(Drew(p, "60379?******678")) << "a cut letter prints as '?'";
}

TEST_F(ReprintReceipt, masked_and_clear_records_reprint_alike) {
  TranObj clear = ApprovedRecord(TRANS_PURCHASE);
  TranObj masked;
  MakeStoredRecord(&clear, &masked, JOURNAL_TRANSACTION);
  ASSERT_STREQ(masked.IsoFields.szPan, "603799******7890");
  Printout a = Reprint(clear);
  Printout b = Reprint(masked);
  EXPECT_EQ(ReadFileBytes(a.txt_path), ReadFileBytes(b.txt_path));
  EXPECT_EQ(ReadFileBytes(a.png_path), ReadFileBytes(b.png_path));
}

}  // namespace
