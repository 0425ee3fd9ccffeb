// The older online procedure against the host simulator on loopback: the first
// bill request gets no reply, the procedure asks again on a new link and the
// host approves the retry. In this release the retry went out under a new trace
// number, so the first attempt is still owed a reversal: the next transaction
// sends its 0420 before anything else. The earlier release repeated the trace
// number, and the approval answered both attempts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "Connection.h"
#include "JournalMaintenance.h"
#include "MasterKeys.h"
#include "OlderOnline.h"
#include "OnlineProc.h"
#include "PinBlock.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "config.h"
#include "hostsim_process.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

const char kPan[] = "5894631234567890";

void NewRequest(int type) {
  ClearTranObjects();
  g_TranObj.TransType = type;
  std::strcpy(g_TranObj.IsoFields.szPan, kPan);
  std::strcpy(g_TranObj.IsoFields.szTrack2, "5894631234567890=2512101");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000050000");
  if (type == TRANS_BILL) {
    std::strcpy(g_TranObj.szBillId, "1234567890123");
    std::strcpy(g_TranObj.szPaymentId, "500012");
  }
  ASSERT_EQ(MakePinBlock("1234", g_TranObj.IsoFields.szPan, g_TranObj.IsoFields.ucPinBlock), 1);
  std::memcpy(g_TranObj.ucPinBlockCopy, g_TranObj.IsoFields.ucPinBlock, 8);
  ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
}

TEST(OlderOnlineWithHost, an_approved_retry_leaves_the_first_attempts_reversal_to_go_first_next_time) {
  TempHome home;
  {
    std::ofstream rules(home.path("rules.txt"));
    rules << "on req=280 n=1 noreply\n";
  }
  HostSim host(home.root(), {"--script", home.path("rules.txt")});
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(home.path("hostsim.out"));
  PointTerminalAt(home.path("appcfg/QELPOS.txt"), host.port());
  InitTextMutex();
  ASSERT_EQ(LoadMasterKeys(), 0);
  OpenConfigStore();
  Journal_Init();
  // Start-up seeds the trace number before anything is sent.
  InitTraceNo();
  // The lost reply is waited for 2 s.
  PutCfgData("TRANSACTION.TIMEOUT.RECEIVE.ETH", "2", 1);

  const bool legacy = std::strcmp(ReleaseName(), "QELPOS-legacy") == 0;
  ClearTranObjects();
  KeyInjection();
  // The earlier release's key injection leaves the trace number to its menu,
  // which advances it after the exchange.
  if (legacy) IncreaseTraceNo();
  ResetTranObj();
  ASSERT_EQ(IsPinKeyPresent(), 1) << "the working keys arrived";

  NewRequest(TRANS_BILL);
  ASSERT_EQ(ConnectToHost(0), 0);
  int result = OnlineCommProc(1, 0);
  CloseConnection(1);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "00");
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);

  std::vector<std::string> bills;
  for (const std::string& r : host.Requests())
    if (JsonField(r, "req") == "280") bills.push_back(r);
  ASSERT_EQ(bills.size(), 2u);
  const std::string first = JsonField(bills[0], "stan"), retry = JsonField(bills[1], "stan");
  if (legacy) {
    EXPECT_EQ(retry, first) << "the earlier release repeats the trace number";
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  } else {
    EXPECT_NE(retry, first);
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1) << "the first attempt is still owed its reversal";
  }

  // The next transaction: what is owed goes first.
  size_t before = host.Requests().size();
  NewRequest(TRANS_PURCHASE);
  ASSERT_EQ(ConnectToHost(0), 0);
  result = OnlineCommProc(1, 0);
  CloseConnection(1);
  EXPECT_EQ(result, 0);
  std::vector<std::string> requests = host.Requests();
  ASSERT_GT(requests.size(), before);
  const std::string& next = requests[before];
  if (legacy) {
    EXPECT_EQ(JsonField(next, "mti"), "0200") << next;
  } else {
    EXPECT_EQ(JsonField(next, "mti"), "0420") << next;
    EXPECT_EQ(JsonField(next, "stan"), first) << next;
  }
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0) << "both approvals confirmed";
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 2);
}

}  // namespace
