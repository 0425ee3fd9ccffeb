// The tail of a copy without a usable reply: the references, today's date and
// the refund notice for purchases, charges and club purchases (none for balance
// and bill), then the footer lines longer than 3 bytes and the end of the copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PacketExchange.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "TransReceipt.h"
#include "config.h"
#include "receipt_home.h"

namespace {

const char* const kNotice[] = {
    "در صورت کسر وجه از حساب", "شما مبلغ مذکور ظرف 72",         "ساعت به حساب شما عودت",
    "خواهد شد در غیر اینصورت", "جهت پیگیری لطفا با شماره تلفن", "000-00000000تماس بگیرید",
};

class ReceiptFailedTail : public ::testing::Test {
 protected:
  void SetUp() override {
    PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
    // Footers of 3 bytes are left out, of 4 printed.
    PutCfgData("RECEIPT.FOOTER.LN1", "abc", 3);
    PutCfgData("RECEIPT.FOOTER.LN2", "abcd", 4);
    PutCfgData("RECEIPT.FOOTER.LN3", "", 0);
    PutCfgData("RECEIPT.FOOTER.LN4", "با تشکر", std::strlen("با تشکر"));
    PutCfgData("RECEIPT.FOOTER.LN5", "ab", 2);
    PutCfgData("RECEIPT.FOOTER.LN6", "www.example.ir", 14);
    Journal_Clear(JOURNAL_REVERSAL);
  }
  // A request of the type that went out unanswered, its reversal queued.
  Printout PrintUnanswered(int type) {
    TranObj t = ApprovedRecord(type);
    t.bRespRecv = 0;
    std::memcpy(t.szResultCode, "-3", 2);
    std::strcpy(t.IsoFields.szMsgCode, "0200");
    EXPECT_EQ(Journal_Insert(JOURNAL_REVERSAL, &t), 1);
    size_t before = home_.Printouts().size();
    ResetPrintState();
    g_TranObj = t;
    PrintTransReceipt(COMM_NO_REPLY);
    Journal_Clear(JOURNAL_REVERSAL);
    std::vector<Printout> made = home_.PrintoutsFrom(before);
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? Printout{} : made.back();
  }
  ReceiptHome home_;
};

TEST_F(ReceiptFailedTail, purchases_and_charges_get_the_refund_notice_balance_and_bills_do_not) {
  struct Case {
    int type;
    int notice;
  } cases[] = {{TRANS_PURCHASE, 1},      {TRANS_VOUCHER, 1}, {TRANS_TOPUP, 1},
               {TRANS_CLUB_PURCHASE, 1}, {TRANS_BALANCE, 0}, {TRANS_BILL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Printout p = PrintUnanswered(c.type);
    std::vector<std::string> texts = DrawnTexts(p);
    EXPECT_EQ(DrewFarsi(p, "تراکنش نا معتبر است"), c.notice == 1);
    EXPECT_EQ(Drew(p, "123/456789012345"), c.notice == 1);
    EXPECT_EQ(Drew(p, "------------------------------"), c.notice == 1);
    EXPECT_FALSE(DrewFarsi(p, "--------***تراکنش موفق***--------"));
    EXPECT_FALSE(DrewFarsi(p, "----------تراکنش ناموفق!----------"));
    if (c.notice) {
      // Today's date (the record's own is 1403/10/10), the notice white on one
      // bar, then its six lines in order, the separator last.
      EXPECT_TRUE(Drew(p, PersianToday()));
      EXPECT_FALSE(Drew(p, "1403/10/10"));
      const PrintItem* invalid = FindText(p, Visual("تراکنش نا معتبر است"));
      ASSERT_NE(invalid, nullptr);
      EXPECT_TRUE(invalid->inverse);
      int bars = 0;
      for (const PrintItem& item : p.items) bars += item.kind == "bar";
      EXPECT_EQ(bars, 1);
      int y = invalid->y;
      for (const char* line : kNotice) {
        const PrintItem* item = FindText(p, Visual(line));
        ASSERT_NE(item, nullptr) << line;
        EXPECT_GT(item->y, y) << line;
        EXPECT_FALSE(item->inverse) << line;
        y = item->y;
      }
      EXPECT_GT(FindText(p, "------------------------------")->y, y);
    }
    // The footers, in courbd 25, after everything else but the call centre.
    EXPECT_FALSE(Drew(p, "abc"));
    EXPECT_FALSE(Drew(p, "ab"));
    const PrintItem* f2 = FindText(p, "abcd");
    const PrintItem* f4 = FindText(p, Visual("با تشکر"));
    const PrintItem* f6 = FindText(p, "www.example.ir");
    ASSERT_TRUE(f2 && f4 && f6);
    EXPECT_LT(f2->y, f4->y);
    EXPECT_LT(f4->y, f6->y);
    EXPECT_EQ(f2->family + std::to_string(f2->size), "courbd25");
    const PrintItem* callCentre = FindText(p, "021-00000000");
    ASSERT_NE(callCentre, nullptr);
    EXPECT_GT(callCentre->y, f6->y);
    EXPECT_EQ(texts.back(), Visual("مرکز تماس"));
  }
}

}  // namespace
