// Which body a receipt copy takes, what it saves and where it ends: a reply of an
// answering message type takes the answered body unless its code is "91"; no
// reply takes it only when nothing went out or nothing waits to be reversed; the
// answered body ends 68 rows below its last line, the failed tail 60; only an
// approved ("00", 0210) purchase, voucher, bill or top-up saves a ticket, and
// the ticket file starts over once it holds 21.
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

class ReceiptBodyChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
    PutCfgData("TERMINAL.PRINTSERIAL", "1", 1);
    Journal_Clear(JOURNAL_LASTTKT);
    Journal_Clear(JOURNAL_REVERSAL);
  }
  Printout PrintCopy(const TranObj& t, uint8_t result) {
    size_t before = home_.Printouts().size();
    ResetPrintState();
    g_TranObj = t;
    PrintTransReceipt(result);
    std::vector<Printout> made = home_.PrintoutsFrom(before);
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? Printout{} : made.back();
  }
  static int Height(int family, int size) {
    int h = 0;
    IDirectFBFont* font = PrintFont(family, size);
    if (font != nullptr) font->GetHeight(font, &h);
    return h;
  }
  ReceiptHome home_;
};

struct ChoiceCase {
  int respRecv;
  const char* mti;
  const char* code;
  uint8_t result;
  int reversalQueued;
  int answered;  // 1 answered body, 0 failed tail
};

TEST_F(ReceiptBodyChoice, body_follows_reply_message_type_code_result_and_reversal_queue) {
  const ChoiceCase cases[] = {
      // A reply was unpacked.
      {1, "0210", "00", COMM_DONE, 0, 1},
      {1, "0220", "00", COMM_DONE, 0, 1},
      {1, "0230", "00", COMM_DONE, 0, 1},
      {1, "0110", "00", COMM_DONE, 0, 1},
      {1, "0310", "00", COMM_DONE, 0, 1},
      {1, "0210", "51", COMM_DONE, 0, 1},
      {1, "0210", "A0", COMM_DONE, 1, 1},
      {1, "0210", "91", COMM_DONE, 0, 0},
      {1, "0110", "91", COMM_DONE, 1, 0},
      {1, "0410", "00", COMM_DONE, 0, 0},
      {1, "0200", "00", COMM_DONE, 0, 0},
      {1, "", "00", COMM_DONE, 0, 0},
      // No reply: nothing sent, or nothing left to reverse, shows the failure.
      {0, "0200", "-3", COMM_NOT_BUILT, 1, 1},
      {0, "0200", "-3", COMM_REVERSAL_PENDING, 1, 1},
      {0, "0200", "-3", COMM_ADVICE_PENDING, 1, 1},
      {0, "0200", "-3", COMM_NO_REPLY, 0, 1},
      {0, "0200", "-3", COMM_LINK_FAILED, 0, 1},
      {0, "0200", "-3", COMM_NO_REPLY, 1, 0},
      {0, "0200", "-3", COMM_NO_REPLY_PREFIXED, 1, 0},
      {0, "0200", "-3", COMM_LINK_FAILED, 1, 0},
      {0, "0210", "00", COMM_DONE, 1, 0},
  };
  int h20 = Height(PRINT_FONT_COURBD, 20);
  ASSERT_GT(h20, 0);
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string("bRespRecv ") + std::to_string(c.respRecv) + " mti " + c.mti + " code " + c.code +
                 " result " + std::to_string(c.result) + " reversal " + std::to_string(c.reversalQueued));
    Journal_Clear(JOURNAL_REVERSAL);
    TranObj t = ApprovedRecord(TRANS_PURCHASE);
    if (c.reversalQueued) {
      ASSERT_EQ(Journal_Insert(JOURNAL_REVERSAL, &t), 1);
    }
    t.bRespRecv = static_cast<uint8_t>(c.respRecv);
    std::strcpy(t.IsoFields.szMsgCode, c.mti);
    std::memcpy(t.szResultCode, c.code, 2);
    Printout p = PrintCopy(t, c.result);
    int answered =
        DrewFarsi(p, "--------***تراکنش موفق***--------") || DrewFarsi(p, "----------تراکنش ناموفق!----------");
    int failed = DrewFarsi(p, "تراکنش نا معتبر است");
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(failed, 1 - c.answered);
    // The end of the copy: the call-centre line, then feeds and the margin.
    const PrintItem* callCentre = FindText(p, "021-00000000");
    ASSERT_NE(callCentre, nullptr);
    int expected = c.answered ? callCentre->y + h20 + (h20 - 10) + h20 + 68 : callCentre->y + h20 + h20 + 60;
    EXPECT_EQ(FlushHeight(p), expected);
    EXPECT_EQ(p.png().height, expected);
  }
}

TEST_F(ReceiptBodyChoice, only_approved_0210_purchases_vouchers_bills_and_topups_save_a_ticket) {
  struct Case {
    int type;
    const char* mti;
    const char* code;
    int saved;
  } cases[] = {
      {TRANS_PURCHASE, "0210", "00", 1},    {TRANS_VOUCHER, "0210", "00", 1},       {TRANS_BILL, "0210", "00", 1},
      {TRANS_TOPUP, "0210", "00", 1},       {TRANS_BALANCE, "0110", "00", 0},       {TRANS_BALANCE, "0210", "00", 0},
      {TRANS_BILL_CHOSEN, "0210", "00", 0}, {TRANS_CLUB_PURCHASE, "0210", "00", 0}, {TRANS_PURCHASE, "0220", "00", 0},
      {TRANS_PURCHASE, "0210", "51", 0},    {TRANS_PURCHASE, "0210", "91", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.mti + " " + c.code);
    Journal_Clear(JOURNAL_LASTTKT);
    TranObj t = ApprovedRecord(c.type);
    std::strcpy(t.IsoFields.szMsgCode, c.mti);
    std::memcpy(t.szResultCode, c.code, 2);
    PrintCopy(t, COMM_DONE);
    ASSERT_EQ(Journal_GetCount(JOURNAL_LASTTKT), c.saved);
    if (c.saved) {
      TranObj stored;
      Journal_MoveFirst(JOURNAL_LASTTKT);
      ASSERT_GE(Journal_ReadCurrent(JOURNAL_LASTTKT, &stored), 0);
      EXPECT_STREQ(stored.IsoFields.szPan, "603799******7890") << "kept masked, as every stored record";
      EXPECT_STREQ(stored.IsoFields.szTraceNo, "000123");
    }
  }
  // Without a reply nothing is saved, even when the body shows.
  Journal_Clear(JOURNAL_LASTTKT);
  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  t.bRespRecv = 0;
  PrintCopy(t, COMM_NOT_BUILT);
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 0);
}

TEST_F(ReceiptBodyChoice, the_ticket_file_starts_over_after_21_records) {
  TranObj t = ApprovedRecord(TRANS_PURCHASE);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Journal_Insert(JOURNAL_LASTTKT, &t), i + 1);
  PrintCopy(t, COMM_DONE);
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 21) << "20 records are kept and one more appended";
  PrintCopy(t, COMM_DONE);
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 1) << "21 records: emptied, then the new one";
}

}  // namespace
