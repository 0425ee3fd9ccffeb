// The host engine against the host simulator over TLS on loopback: key injection,
// then a purchase whose MAC and PIN block the host verifies under the working
// keys it issued; the approval is journalled and its advice delivered.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "OnlineProc.h"
#include "PinBlock.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "hostsim_process.h"
#include "temp_home.h"

namespace {

TEST(EngineWithHost, purchase_after_key_injection_is_verified_journalled_and_advised) {
  TempHome home;
  HostSim host(home.root());
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(home.path("hostsim.out"));
  PointTerminalAt(home.path("appcfg/QELPOS.txt"), host.port());
  InitTextMutex();
  ASSERT_EQ(LoadMasterKeys(), 0);
  OpenConfigStore();
  Journal_Init();

  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  ASSERT_EQ(IsPinKeyPresent(), 1) << "the working keys arrived";

  ClearTranObjects();
  g_TranObj.TransType = TRANS_PURCHASE;
  std::strcpy(g_TranObj.IsoFields.szPan, "5894631234567890");
  std::strcpy(g_TranObj.IsoFields.szTrack2, "5894631234567890=2512101");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000050000");
  ASSERT_EQ(MakePinBlock("1234", g_TranObj.IsoFields.szPan, g_TranObj.IsoFields.ucPinBlock), 1);
  std::memcpy(g_TranObj.ucPinBlockCopy, g_TranObj.IsoFields.ucPinBlock, 8);
  ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
  ASSERT_EQ(ConnectToHost(0), 0);
  int result = OnlineCommProcBasic(0, 0);
  WaitPendingTransThread();
  CloseConnection(1);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "00");

  std::vector<std::string> requests = host.Requests();
  ASSERT_GE(requests.size(), 2u);
  const std::string& purchase = requests[1];
  EXPECT_EQ(JsonField(purchase, "mti"), "0200") << purchase;
  EXPECT_NE(purchase.find("\"mac_ok\":true"), std::string::npos) << purchase;
  EXPECT_NE(purchase.find("\"pin_ok\":true"), std::string::npos) << purchase;
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);

  // The pending worker confirms the approval with an advice of the same trace
  // number, which the host matches to its ledger and answers; the answered advice
  // leaves the queue.
  std::string advice;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       advice.empty() && std::chrono::steady_clock::now() < end;) {
    for (const std::string& r : host.Requests())
      if (JsonField(r, "mti") == "0220") advice = r;
    if (advice.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(advice.empty()) << "no 0220 reached the host";
  EXPECT_EQ(JsonField(advice, "stan"), JsonField(purchase, "stan")) << advice;
  EXPECT_EQ(JsonField(advice, "ledger"), "confirmed") << advice;
  EXPECT_NE(advice.find("\"mac_ok\":true"), std::string::npos) << advice;
  EXPECT_NE(advice.find("\"code\":\"00\""), std::string::npos) << advice;
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);

  // The host's log never holds track 2 or the whole card number.
  std::string log = ReadFileBytes(home.path("hostsim.log.jsonl"));
  EXPECT_EQ(log.find("5894631234567890"), std::string::npos);
  EXPECT_EQ(log.find("2512101"), std::string::npos);
}

}  // namespace
