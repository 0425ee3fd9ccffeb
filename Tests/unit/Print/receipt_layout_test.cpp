// The transaction receipt as printed on the PC printer, read back from the
// canvas's text record: the header block of each copy, the answered body of each
// transaction kind, the charge PIN only on the customer's live copy, and the
// response text of declines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "TransReceipt.h"
#include "config.h"
#include "receipt_home.h"
#include "temp_home.h"

namespace {

// Each test builds a record, prints it through PrintCopy and checks the printout read back from
// home_. Farsi is looked up in the form Visual() gives or through DrewFarsi, while digits and
// Latin text are matched as they stand. Alignment flags read 4 left, 5 centred, 6 right, and y
// grows down the paper.
class ReceiptLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the header pre-print off, header and body land in one printout, which the size check in
    // PrintCopy counts on.
    PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
    // This gives the joined reference line, trace/reference; the test for two lines overrides it
    // with "1" before printing.
    PutCfgData("TERMINAL.TWOLINES", "0", 1);
  }
  // Prints one copy of record t (the merchant copy with merchant 1) and returns
  // its printout.
  Printout PrintCopy(const TranObj& t, int merchant) {
    // Tests print several copies into one home, so the count taken here marks where this copy's
    // printouts begin.
    size_t before = home_.Printouts().size();
    ResetPrintState();
    // Despite its name, this call selects the merchant copy. It has to follow ResetPrintState,
    // which starts each copy from the customer state.
    if (merchant) SetCustomerCopy();
    // The receipt is printed from the global record, so t is copied there and the caller can print
    // the same t again.
    g_TranObj = t;
    // The argument is the result of the exchange. With 0 the outcome follows the record's result
    // code, which is how the decline cases get their failure banner.
    PrintTransReceipt(0);
    std::vector<Printout> made = home_.PrintoutsFrom(before);
    EXPECT_EQ(made.size(), 1u);
    // EXPECT_EQ does not stop the function, and back() on an empty vector is undefined, so a
    // missing printout becomes an empty one that the caller's checks then fail on.
    return made.empty() ? Printout{} : made.back();
  }
  // Gives font and size as one string, such as "titr 30". A null item from FindText becomes
  // "missing", so an absent text fails the comparison instead of crashing the test.
  static std::string Family(const PrintItem* item) {
    return item == nullptr ? "missing" : item->family + " " + std::to_string(item->size);
  }
  // The text drawn left and right on the line of the item drawn as `right`.
  static std::string LeftOf(const Printout& p, const std::string& right) {
    // The label is found by its text alone, then the first left-aligned text at the same y is its
    // value. The two fallback strings tell a label that was not drawn from one with no value
    // beside it.
    const PrintItem* r = FindText(p, right);
    if (r == nullptr) return "no line " + right;
    for (const PrintItem& item : p.items)
      if (item.kind == "text" && item.y == r->y && item.flags == 4) return item.text;
    return "nothing left";
  }
  // gtest builds a new fixture for each test, and members are constructed before SetUp runs, so
  // the settings are stored with the home already in place.
  ReceiptHome home_;
};

TEST_F(ReceiptLayout, approved_purchase_copies_differ_in_title_and_card_label_only) {
  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  std::strcpy(t.szTraceOverride, "777777");  // nothing writes it: the receipt prints field 11
  Printout customer = PrintCopy(t, 0);
  Printout merchant = PrintCopy(t, 1);
  EXPECT_TRUE(DrewFarsi(customer, "خرید-رسید مشتری"));
  EXPECT_TRUE(DrewFarsi(merchant, "خرید-رسید پذیرنده"));
  EXPECT_EQ(LeftOf(customer, Visual("بانک نمونه")), "603799******7890");
  EXPECT_EQ(LeftOf(merchant, Visual("شماره کارت")), "603799******7890");
  EXPECT_FALSE(DrewFarsi(merchant, "بانک نمونه")) << "the merchant copy names no issuer";
  for (const Printout* p : {&customer, &merchant}) {
    EXPECT_EQ(LeftOf(*p, Visual("شماره پایانه")), "12345678");
    EXPECT_EQ(LeftOf(*p, Visual("شماره پذیرنده")), "000000000012345");
    EXPECT_EQ(LeftOf(*p, Visual("کد کارتخوان")), "1");
    EXPECT_EQ(LeftOf(*p, Visual("مرجع/پیگیری")), "123/456789012345") << "trace without its leading zeros";
    EXPECT_EQ(LeftOf(*p, Visual("مبلغ")), Visual("12,000 ریال"));
    EXPECT_EQ(Family(FindText(*p, Visual("12,000 ریال"))), "titr 30");
    EXPECT_EQ(Family(FindText(*p, Visual("--------***تراکنش موفق***--------"))), "titr 32");
    EXPECT_EQ(LeftOf(*p, Visual("مرکز تماس")), "021-00000000");
    EXPECT_EQ(Family(FindText(*p, "021-00000000")), "courbd 20");
    EXPECT_FALSE(DrewFarsi(*p, "تراکنش نا معتبر است"));
  }
  // Apart from the two texts both copies are drawn alike.
  std::vector<std::string> a = DrawnTexts(customer), b = DrawnTexts(merchant);
  // This must be an ASSERT: the loop below indexes b by the size of a.
  ASSERT_EQ(a.size(), b.size());
  int differing = 0;
  // The comparison goes position by position, so an extra or reordered text would also raise the
  // count. The two expected differences are the title and the label beside the card number.
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  EXPECT_EQ(differing, 2);
}

TEST_F(ReceiptLayout, two_reference_lines_keep_the_trace_as_it_is) {
  PutCfgData("TERMINAL.TWOLINES", "1", 1);
  Printout p = PrintCopy(ApprovedRecord(TRANS_PURCHASE), 0);
  EXPECT_EQ(LeftOf(p, Visual("مرجع")), "456789012345");
  EXPECT_EQ(LeftOf(p, Visual("شماره پیگیری")), "000123");
  EXPECT_FALSE(Drew(p, "123/456789012345"));
}

TEST_F(ReceiptLayout, balance_has_the_customer_title_on_both_copies_and_the_fee_line) {
  TranObj t = ApprovedRecord(TRANS_BALANCE);
  // The amount field holds twelve digits; the receipt drops the leading zeros and groups by
  // thousands, so 000012345678 prints as 12,345,678.
  std::strcpy(t.IsoFields.szAmount, "000012345678");
  for (int merchant : {0, 1}) {
    Printout p = PrintCopy(t, merchant);
    EXPECT_TRUE(DrewFarsi(p, "موجودی-رسید مشتری")) << "copy " << merchant;
    EXPECT_EQ(LeftOf(p, Visual("موجودی")), Visual("12,345,678 ریال"));
    EXPECT_EQ(Family(FindText(p, Visual("12,345,678 ریال"))), "titr 30");
    EXPECT_TRUE(DrewFarsi(p, "کارمزد مانده موجودی 1,206 ریال"));
  }
}

TEST_F(ReceiptLayout, a_fuel_or_gas_balance_has_no_fee_line) {
  for (int lpg : {0, 1}) {
    TranObj t = ApprovedRecord(TRANS_BALANCE);
    // The conditional yields the member itself, so each pass sets just one of the two flags: fuel
    // for 0, gas for 1.
    std::strcpy(t.IsoFields.szAmount, "000000000450");
    (lpg ? t.bLpgSale : t.bFuelSale) = 1;
    Printout p = PrintCopy(t, 0);
    EXPECT_EQ(LeftOf(p, Visual("موجودی")), Visual("450 ریال")) << "lpg " << lpg;
    EXPECT_FALSE(DrewFarsi(p, "کارمزد مانده موجودی 1,206 ریال")) << "lpg " << lpg;
    EXPECT_TRUE(DrewFarsi(p, "--------***تراکنش موفق***--------"));
  }
}

TEST_F(ReceiptLayout, bill_prints_its_two_identifiers) {
  TranObj t = ApprovedRecord(TRANS_BILL);
  Printout p = PrintCopy(t, 0);
  EXPECT_TRUE(DrewFarsi(p, "پرداخت قبض-رسید مشتری"));
  EXPECT_EQ(LeftOf(p, Visual("ش.ق")), "1234567890123");
  EXPECT_EQ(LeftOf(p, Visual("ش.پ")), "12000123");
  const PrintItem* bill = FindText(p, "1234567890123");
  const PrintItem* ref = FindText(p, "123/456789012345");
  ASSERT_TRUE(bill && ref);
  EXPECT_LT(bill->y, ref->y) << "the identifiers come before time and references";
}

TEST_F(ReceiptLayout, voucher_pin_goes_on_the_customer_copy_only) {
  TranObj t = ApprovedRecord(TRANS_VOUCHER);
  // Emptied first so that the count of 2 further down comes from these two copies alone.
  Journal_Clear(JOURNAL_LASTTKT);
  Printout customer = PrintCopy(t, 0);
  Printout merchant = PrintCopy(t, 1);
  EXPECT_TRUE(DrewFarsi(customer, "خرید شارژ-رسید مشتری"));
  EXPECT_EQ(LeftOf(customer, Visual("رمز شارژ")), "7777888899990000");
  EXPECT_FALSE(DrewFarsi(merchant, "رمز شارژ"));
  // The label check above would miss a PIN drawn without its label, so the whole text record of
  // the merchant copy is searched for the digits.
  EXPECT_EQ(ReadFileBytes(merchant.txt_path).find("7777888899990000"), std::string::npos);
  for (const Printout* p : {&customer, &merchant}) {
    EXPECT_EQ(LeftOf(*p, Visual("سریال")), "1234-5678-9012");
    EXPECT_EQ(LeftOf(*p, Visual("شارژ 10,000 ریالی")), Visual("ایرانسل"));
    EXPECT_TRUE(DrewFarsi(*p, "روش شارژ نمودن"));
    EXPECT_EQ(Family(FindText(*p, "*140*#PIN#")), "courbd 20");
    EXPECT_EQ(Family(FindText(*p, Visual("12,000 ریال"))), "yekan 32");
    EXPECT_TRUE(Drew(*p, "123/456789012345"));
  }
  // Both copies saved their ticket, neither with the PIN.
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 2);
  TranObj stored;
  // The journal moves return a negative value once no record is left, which ends the walk.
  for (int at = Journal_MoveFirst(JOURNAL_LASTTKT); at >= 0; at = Journal_MoveNext(JOURNAL_LASTTKT)) {
    ASSERT_GE(Journal_ReadCurrent(JOURNAL_LASTTKT, &stored), 0);
    // Both strings are built with an explicit length, so every byte of the field is compared, and
    // digits left behind a leading zero byte would still fail.
    EXPECT_EQ(std::string(stored.szVoucherPin, sizeof stored.szVoucherPin),
              std::string(sizeof stored.szVoucherPin, '\0'));
  }
  // Searching the raw file also covers bytes outside the PIN field of the records read above.
  EXPECT_EQ(ReadFileBytes("LASTTKT.DB").find("7777888899990000"), std::string::npos);
}

TEST_F(ReceiptLayout, direct_topup_prints_the_mobile_number) {
  Printout p = PrintCopy(ApprovedRecord(TRANS_TOPUP), 0);
  EXPECT_TRUE(DrewFarsi(p, "خرید شارژمستقیم-رسید مشتری"));
  // Here the operator's name is the right-hand label; on a voucher it is the left-hand value
  // beside the charge amount.
  EXPECT_EQ(LeftOf(p, Visual("همراه اول")), Visual("شارژِ مستقیم"));
  EXPECT_EQ(LeftOf(p, Visual("شماره موبایل")), "09121234567");
  EXPECT_FALSE(DrewFarsi(p, "روش شارژ نمودن"));
  EXPECT_FALSE(DrewFarsi(p, "سریال"));
}

TEST_F(ReceiptLayout, voucher_use_line_follows_the_product) {
  struct Case {
    const char* product;
    const char* pattern;  // nullptr: no line
  } cases[] = {{"0000000000919", "*140*#PIN#"},
               {"0000000000935", "*141*PIN#"},
               {"0000000000920", "*141*PIN#"},
               {"0000000000932", "*140*PIN#"},
               {"0000000000999", nullptr}};
  for (const Case& c : cases) {
    TranObj t = ApprovedRecord(TRANS_VOUCHER);
    std::strcpy(t.szProductId, c.product);
    Printout p = PrintCopy(t, 1);
    int patterns = 0;
    // Adding up all three patterns shows that the expected one is printed and no other. For
    // product 0000000000999 the sum must be 0, yet the heading checked below is still printed.
    for (const char* any : {"*140*#PIN#", "*141*PIN#", "*140*PIN#"}) patterns += Drew(p, any);
    EXPECT_EQ(patterns, c.pattern ? 1 : 0) << c.product;
    if (c.pattern) {
      EXPECT_TRUE(Drew(p, c.pattern)) << c.product;
    }
    EXPECT_TRUE(DrewFarsi(p, "روش شارژ نمودن")) << c.product;
  }
}

TEST_F(ReceiptLayout, declines_print_the_response_text_and_the_failure_banner) {
  struct Case {
    int type;
    const char* code;
    char after;  // the byte stored after the two result characters
    const char* text;
  } cases[] = {
      {TRANS_PURCHASE, "51", 0, "موجودی کافی نیست 51"},
      // The code is read from a terminated copy: a byte after it never joins it.
      {TRANS_PURCHASE, "05", '1', "ایراد کارت یا مرکز 05"},
      {TRANS_PURCHASE, "A0", '0', "خطای A0"},
      {TRANS_BALANCE, "55", 0, "رمز کارت نامعتبر است 55"},
      {TRANS_VOUCHER, "51", 0, "موجودی کافی نیست 51"},
      {TRANS_TOPUP, "A0", 0, "خطای A0"},
  };
  for (const Case& c : cases) {
    TranObj t = ApprovedRecord(c.type);
    // Exactly two characters are copied, without a terminator, since the byte after them already
    // belongs to r770, which the next line fills.
    std::memcpy(t.szResultCode, c.code, 2);
    t.r770[0] = static_cast<uint8_t>(c.after);
    Printout p = PrintCopy(t, 0);
    SCOPED_TRACE(std::string(c.code) + " type " + std::to_string(c.type));
    // A code with a text of its own prints that text followed by the code; A0 has none here and
    // prints the general error word with the code.
    EXPECT_TRUE(DrewFarsi(p, c.text));
    EXPECT_TRUE(DrewFarsi(p, "----------تراکنش ناموفق!----------"));
    EXPECT_FALSE(DrewFarsi(p, "--------***تراکنش موفق***--------"));
    EXPECT_FALSE(DrewFarsi(p, "12,000 ریال")) << "no amount on a decline";
    EXPECT_FALSE(DrewFarsi(p, "سریال"));
    EXPECT_FALSE(DrewFarsi(p, "کارمزد مانده موجودی 1,206 ریال"));
  }
}

TEST_F(ReceiptLayout, a_type_without_a_title_prints_an_empty_title_line) {
  TranObj t = ApprovedRecord(TRANS_CLUB_PURCHASE);
  Printout p = PrintCopy(t, 0);
  const PrintItem* header = FindText(p, Visual("شماره پایانه"));
  ASSERT_NE(header, nullptr);
  // The line above the terminal line is the title's: drawn, centred, empty.
  bool emptyTitle = false;
  // Any empty centred text above the terminal line counts, since an empty title leaves no words to
  // search for.
  for (const PrintItem& item : p.items)
    if (item.kind == "text" && item.flags == 5 && item.text.empty() && item.y < header->y) emptyTitle = true;
  EXPECT_TRUE(emptyTitle);
}

}  // namespace
