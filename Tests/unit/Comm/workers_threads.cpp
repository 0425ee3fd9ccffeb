// Worker threads: the pending-transaction worker sends the queued advice from a
// record of its own while the user-interface thread keeps g_TranObj (checked
// under TSan against a host that holds the reply back), every start joins the
// worker its record still holds, and the pre-print worker prints from a copy.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Connection.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "responder_host.h"
#include "screen_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

const uint8_t kMacKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                             0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

int TaskCount() {
  int n = 0;
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') n++;
  closedir(d);
  return n;
}

// An approved purchase as the online procedure queues its advice.
TranObj ApprovedPurchase() {
  TranObj t;
  memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  t.AcqNo = 1;
  t.nCommType = COMMS_MEDIA_IP;
  SetDefaultHostNiiTpdu(&t);
  IsoFieldBuffers& f = t.IsoFields;
  strcpy(f.szMsgCode, "0210");
  strcpy(f.szPan, "5894631234567890");
  strcpy(f.szProcCode, "000000");
  strcpy(f.szAmount, "000000050000");
  strcpy(f.szTraceNo, "000123");
  strcpy(f.szLocalTime, "101500");
  strcpy(f.szLocalDate, "0612");
  strcpy(f.szEntryMode, "021");
  strcpy(f.szField25, "10");
  strcpy(f.szRrn, "612345678901");
  strcpy(f.szRespCode, "00");
  strcpy(f.szTermId, "12345678");
  strcpy(f.szMerchantId, "000000000012345");
  strcpy(f.szCurrency, "364");
  memcpy(t.szResultCode, "00", 2);
  return t;
}

class Workers : public testing::Test {
 protected:
  void SetUp() override {
    Journal_Init();
    ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", kMacKey, 16), 0);
    memset(&g_TranObj, 0, sizeof g_TranObj);
  }
  void TearDown() override {
    Comms_Disconnect();
    for (int n = 0; n < JOURNAL_FILE_COUNT; n++) Journal_Clear(n);
  }
  ScreenHome screen_;
};

TEST_F(Workers, pending_worker_sends_the_advice_without_touching_g_tranobj) {
  ResponderHost host([](const IsoFieldBuffers& request) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return AnswerRequest(request, "00");
  });
  host.Configure();
  TranObj advice = ApprovedPurchase();
  ASSERT_EQ(SaveAdviceTranDataOf(&advice), 0);

  // The user-interface thread's current transaction: the receipt being printed.
  g_TranObj = ApprovedPurchase();
  strcpy(g_TranObj.IsoFields.szTraceNo, "000124");
  strcpy(g_TranObj.IsoFields.szRrn, "612345678902");
  const TranObj snapshot = g_TranObj;
  ASSERT_EQ(ConnectToHost(0), 0);
  g_TranObj.nCommType = snapshot.nCommType;

  ASSERT_EQ(StartPendingTransThread(), 0);
  bool sawWorker = false;
  auto end = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < end && (host.requests().empty() || bIsThreadIsAlive)) {
    sawWorker |= bIsThreadIsAlive == 1;
    ASSERT_EQ(memcmp(&g_TranObj, &snapshot, sizeof snapshot), 0) << "g_TranObj changed while the advice was out";
  }
  WaitPendingTransThread();
  EXPECT_TRUE(sawWorker);
  EXPECT_EQ(ThreadPendingTrx.bStarted, 0);
  EXPECT_EQ(memcmp(&g_TranObj, &snapshot, sizeof snapshot), 0);
  std::vector<IsoFieldBuffers> got = host.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].szMsgCode, "0220");
  EXPECT_STREQ(got[0].szTraceNo, "000123");
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0) << "the advice was delivered";
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
}

TEST_F(Workers, each_start_joins_the_worker_its_record_still_holds) {
  ResponderHost host([](const IsoFieldBuffers&) { return std::string(); });
  host.Configure();
  ASSERT_EQ(PutCfgData("TRANSACTION.PREDIAL", "Y", 1), 0);
  int before = TaskCount();
  StartPreDial();
  StartPreDial();  // no exchange joined the first worker
  EXPECT_EQ(ThreadPredial.bStarted, 1);
  WaitPredialThread();
  EXPECT_EQ(ThreadPredial.bStarted, 0);
  auto end = Clock::now() + std::chrono::seconds(3);
  while (host.connections() < 2 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(host.connections(), 2) << "both workers connected";
  EXPECT_EQ(TaskCount(), before) << "no worker thread is left behind";

  // The media test is exact and the pre-dial switch must begin with 'Y'.
  const char* media[][2] = {{"Gprs", "Y"}, {"IP", "N"}};
  for (auto& m : media) {
    PutCfgData("TRANSACTION.MEDIA", m[0], int(strlen(m[0])));
    PutCfgData("TRANSACTION.PREDIAL", m[1], 1);
    StartPreDial();
    EXPECT_EQ(ThreadPredial.bStarted, 0) << m[0] << " " << m[1];
  }

  // The pending-transaction record is reused transaction after transaction.
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(StartPendingTransThread(), 0);
    WaitPendingTransThread();
    EXPECT_EQ(ThreadPendingTrx.bStarted, 0);
  }
  // Nothing started: only the waiting picture.
  WaitPendingTransThread();
  EXPECT_EQ(ThreadPendingTrx.bStarted, 0);
  EXPECT_EQ(TaskCount(), before);
}

TEST_F(Workers, preprint_worker_starts_on_first_print_and_prints_from_a_copy) {
  PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
  g_TranObj = ApprovedPurchase();
  EXPECT_EQ(StartPreprintThread(), 0);
  EXPECT_EQ(ThreadPreprint.bStarted, 0) << "no header worker without the first-print switch";

  PutCfgData("TERMINAL.FIRSTPRINT", "1", 1);
  const TranObj started = g_TranObj;
  ASSERT_EQ(StartPreprintThread(), 0);
  EXPECT_EQ(ThreadPreprint.bStarted, 1);
  // The user-interface thread goes on with its record while the header prints.
  strcpy(g_TranObj.IsoFields.szRespCode, "51");
  g_TranObj.TransType = TRANS_BALANCE;
  WaitPreprintThread();
  EXPECT_EQ(ThreadPreprint.bStarted, 0);
  EXPECT_EQ(memcmp(&g_PreprintTranObj, &started, sizeof started), 0);
}

}  // namespace
