// The approved purchase's copies on the PC printer, in both releases: QELPOS
// prints the customer copy on the user-interface thread, QELPOS-legacy on the
// receipt worker. Either way the customer copy is the record as it was approved
// (the user-interface thread may change g_TranObj and the copy kind meanwhile,
// and the pending-transaction worker sends its advice at the same time), the
// merchant copy follows it whole, a worker that cannot be created loses no copy,
// and a paper problem at the approval has the screen and the keys to itself
// until its wait ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Connection.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "TransactionFlows.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "frame_items.h"
#include "keypad.h"
#include "pc_internal.h"
#include "printer_internal.h"
#include "receipt_home.h"
#include "responder_host.h"
#include "temp_home.h"

namespace {

const char kPan[] = "6037991234567890";
const char kCustomerTitle[] = "خرید-رسید مشتری";
const char kMerchantTitle[] = "خرید-رسید پذیرنده";
const char kSuccess[] = "--------***تراکنش موفق***--------";

const uint8_t kMacKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                             0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

bool Legacy() { return std::string(ReleaseName()) == "QELPOS-legacy"; }

bool WaitUntil(const std::function<bool()>& condition, int realMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool Showing(const std::string& picture) {
  for (const FrameItem& p : CurrentFrame().pictures())
    if (p.file == picture) return true;
  return false;
}

// Thread creation through the seam: counts the receipt worker's creations and
// can refuse them.
std::atomic<int> g_printWorkerCreations{0};
std::atomic<bool> g_refusePrintWorker{false};
int CountingCreate(pthread_t* thread, const pthread_attr_t* attr, void* (*body)(void*), void* arg) {
  if (thread == &ThreadPrintTransaction.hThread) {
    ++g_printWorkerCreations;
    if (g_refusePrintWorker) return 11;  // EAGAIN
  }
  return pthread_create(thread, attr, body, arg);
}

void PutText(const char* key, const char* value) { ASSERT_EQ(PutCfgData(key, value, (int)strlen(value)), 0); }

int Count(const Printout& p, const std::string& logical) {
  std::string visual = Visual(logical);
  int n = 0;
  for (const std::string& t : DrawnTexts(p)) n += t == visual;
  return n;
}

// One whole copy: its own title once, the other's never, one success banner.
void ExpectWholeCopy(const Printout& p, bool merchant) {
  EXPECT_EQ(Count(p, merchant ? kMerchantTitle : kCustomerTitle), 1);
  EXPECT_EQ(Count(p, merchant ? kCustomerTitle : kMerchantTitle), 0);
  EXPECT_EQ(Count(p, kSuccess), 1);
  EXPECT_TRUE(Drew(p, "603799******7890"));
  EXPECT_EQ(Count(p, "شماره کارت"), merchant ? 1 : 0);
}

class PurchaseReceipt : public ::testing::Test {
 protected:
  void SetUp() override {
    PutText("TERMINAL.FIRSTPRINT", "1");
    PutText("TERMINAL.SECONDPRINT", "1");
    PutText("TERMINAL.SECONDPRINTFAST", "1");
    ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", kMacKey, 16), 0);
    g_WorkerCreate = CountingCreate;
    g_printWorkerCreations = 0;
    g_refusePrintWorker = false;
    pc::set_paper_out(false);
    kbFlush();
    g_TranObj = ApprovedRecord(TRANS_PURCHASE);
    ResetPrintState();
  }
  void TearDown() override {
    WaitForPrintOK();
    g_WorkerCreate = pthread_create;
    pc::set_paper_out(false);
    Comms_Disconnect();
    for (int n = 0; n < JOURNAL_FILE_COUNT; n++) Journal_Clear(n);
  }
  std::string LastTickets() { return ReadFileBytes(home_.home().path("app/LASTTKT.DB")); }

  ReceiptHome home_{20};
};

TEST_F(PurchaseReceipt, customer_copy_is_the_approved_record_while_g_tranobj_changes_and_the_advice_is_out) {
  // The approval's advice goes out on the pending-transaction worker to a host
  // that holds its reply back, as after every approval.
  ResponderHost host([](const IsoFieldBuffers& request) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return AnswerRequest(request, "00");
  });
  host.Configure();
  TranObj advice = ApprovedRecord(TRANS_PURCHASE);
  advice.nCommType = COMMS_MEDIA_IP;
  SetDefaultHostNiiTpdu(&advice);
  strcpy(advice.IsoFields.szProcCode, "000000");
  strcpy(advice.IsoFields.szEntryMode, "021");
  strcpy(advice.IsoFields.szField25, "10");
  strcpy(advice.IsoFields.szCurrency, "364");
  ASSERT_EQ(SaveAdviceTranDataOf(&advice), 0);
  g_TranObj.nCommType = COMMS_MEDIA_IP;
  ASSERT_EQ(ConnectToHost(0), 0);
  ASSERT_EQ(StartPendingTransThread(), 0);

  // The card as the card intake and PIN entry leave it.
  strcpy(g_TranObj.IsoFields.szTrack2, "6037991234567890=2712101");
  memset(g_TranObj.IsoFields.ucPinBlock, 0x5A, sizeof g_TranObj.IsoFields.ucPinBlock);
  memset(g_TranObj.ucPinBlockCopy, 0x5A, 8);
  size_t before = home_.Printouts().size();
  PurchaseCustomerCopy(1, 0);
  // What the user-interface thread does next must not reach the copy.
  strcpy(g_TranObj.IsoFields.szAmount, "000000099000");
  strcpy(g_TranObj.IsoFields.szTraceNo, "000999");
  strcpy(g_TranObj.IsoFields.szPan, "5022291111111111");
  strcpy(g_TranObj.IsoFields.szMsgCode, "0410");
  SetCustomerCopy();
  WaitForPrintOK();
  WaitPendingTransThread();

  EXPECT_EQ(g_printWorkerCreations, Legacy() ? 1 : 0);
  std::vector<Printout> copies = home_.PrintoutsFrom(before);
  ASSERT_EQ(copies.size(), 1u);
  ExpectWholeCopy(copies[0], false);
  EXPECT_TRUE(DrewFarsi(copies[0], "12,000 ریال"));
  EXPECT_TRUE(Drew(copies[0], "123/456789012345"));
  EXPECT_FALSE(DrewFarsi(copies[0], "99,000 ریال"));
  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 1);
  TranObj saved;
  ASSERT_GE(Journal_MoveFirst(JOURNAL_LASTTKT), 0);
  ASSERT_GE(Journal_ReadCurrent(JOURNAL_LASTTKT, &saved), 0);
  EXPECT_STREQ(saved.IsoFields.szTraceNo, "000123");
  EXPECT_STREQ(saved.IsoFields.szAmount, "000000012000");
  // The worker's snapshot holds no secret the receipt does not print.
  const TranObj& snap = g_BkupTranObj_Temp;
  const TranObj zero = {};
  EXPECT_EQ(memcmp(snap.IsoFields.szTrack2, zero.IsoFields.szTrack2, sizeof zero.IsoFields.szTrack2), 0);
  EXPECT_EQ(memcmp(snap.IsoFields.ucPinBlock, zero.IsoFields.ucPinBlock, sizeof zero.IsoFields.ucPinBlock), 0);
  EXPECT_EQ(memcmp(snap.ucPinBlockCopy, zero.ucPinBlockCopy, sizeof zero.ucPinBlockCopy), 0);
  EXPECT_EQ(host.requests().size(), 1u) << "the advice went out meanwhile";
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
}

TEST_F(PurchaseReceipt, merchant_copy_follows_the_whole_customer_copy_even_without_a_worker) {
  struct Case {
    const char* name;
    bool refuseWorker;
  } cases[] = {{"receipt worker", false}, {"no thread can be created", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_TranObj = ApprovedRecord(TRANS_PURCHASE);
    ResetPrintState();
    g_refusePrintWorker = c.refuseWorker;
    g_printWorkerCreations = 0;
    size_t before = home_.Printouts().size();
    int tickets = Journal_GetCount(JOURNAL_LASTTKT);

    PurchaseCustomerCopy(1, 0);
    FlowSecondCopy(1, 0);
    WaitForPrintOK();

    EXPECT_EQ(g_printWorkerCreations, Legacy() ? 1 : 0);
    EXPECT_EQ(ThreadPrintTransaction.bStarted, 0);
    std::vector<Printout> copies = home_.PrintoutsFrom(before);
    ASSERT_EQ(copies.size(), 2u);
    ExpectWholeCopy(copies[0], false);
    ExpectWholeCopy(copies[1], true);
    EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), tickets + 2);
  }
  EXPECT_EQ(LastTickets().find(kPan), std::string::npos) << "the card number is masked in LASTTKT.DB";
}

TEST_F(PurchaseReceipt, paper_out_at_the_approval_has_screen_and_keys_until_its_wait_ends) {
  // The merchant copy is asked for. The paper runs out at the approval; the
  // question may come only once the printer wait is over, so Esc there ends
  // the wait and is not taken as "no" to the question.
  PutText("TERMINAL.SECONDPRINTFAST", "0");
  struct Case {
    const char* name;
    const char* action;  // what ends the printer wait
    size_t copies;       // customer copy printed (paper back) or not (Esc: still out until the merchant copy)
  } cases[] = {{"Esc", "key esc", 1}, {"paper back", "paper in", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_TranObj = ApprovedRecord(TRANS_PURCHASE);
    ResetPrintState();
    kbFlush();
    size_t before = home_.Printouts().size();
    pc::set_paper_out(true);
    std::atomic<bool> done{false};
    std::thread ui([&] {
      PurchaseCustomerCopy(1, 0);
      FlowSecondCopy(1, 0);
      WaitForPrintOK();
      done = true;
    });
    ASSERT_TRUE(WaitUntil([] { return Showing("../images/Error_Printer.png"); }));
    // Beeps and polls go on; the question must not come up meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Showing("../images/Error_Printer.png"));
    EXPECT_FALSE(Showing("../images/yesnoreceipt.png"));
    if (std::string(c.action) == "paper in")
      pc::set_paper_out(false);
    else
      EXPECT_EQ(pc::control_dispatch(c.action), "OK");
    EXPECT_TRUE(WaitUntil([] { return Showing("../images/yesnoreceipt.png"); })) << "the question, once";
    EXPECT_EQ(pc::control_dispatch("key enter"), "OK");
    if (pc::paper_out()) {
      // The merchant copy waits for paper in its turn.
      EXPECT_TRUE(WaitUntil([] { return Showing("../images/Error_Printer.png"); }));
      pc::set_paper_out(false);
    }
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    if (!done) {
      EXPECT_EQ(pc::control_dispatch("key esc"), "OK");
      WaitUntil([&] { return done.load(); });
    }
    ui.join();
    std::vector<Printout> copies = home_.PrintoutsFrom(before);
    ASSERT_EQ(copies.size(), c.copies);
    if (c.copies == 2) ExpectWholeCopy(copies[0], false);
    ExpectWholeCopy(copies.back(), true);
  }
}

}  // namespace
