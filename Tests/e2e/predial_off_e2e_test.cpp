// With TRANSACTION.PREDIAL other than 'Y' no connection worker opens the link: the
// exchange connects by itself, against the host simulator over TLS on loopback.
// A purchase is approved, journalled and advised; with the host gone the purchase
// fails as a send with no link does (result 5, nothing queued for reversal, the
// trace number unchanged), and the terminal with its LAN port scans for Wi-Fi. The platform's connect events reach the
// debug log on serial port 0, results only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "OnlineProc.h"
#include "PacketExchange.h"
#include "PinBlock.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "hostsim_process.h"
#include "pc_internal.h"
#include "temp_home.h"

namespace {

void NewPurchase() {
  ClearTranObjects();
  g_TranObj.TransType = TRANS_PURCHASE;
  std::strcpy(g_TranObj.IsoFields.szPan, "5894631234567890");
  std::strcpy(g_TranObj.IsoFields.szTrack2, "5894631234567890=2512101");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000050000");
  ASSERT_EQ(MakePinBlock("1234", g_TranObj.IsoFields.szPan, g_TranObj.IsoFields.ucPinBlock), 1);
  std::memcpy(g_TranObj.ucPinBlockCopy, g_TranObj.IsoFields.ucPinBlock, 8);
  ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT);
}

TEST(PredialOff, the_exchange_connects_itself_and_a_failed_connect_queues_nothing) {
  TempHome home;
  auto host = std::make_unique<HostSim>(home.root());
  ASSERT_FALSE(host->port().empty()) << ReadFileBytes(home.path("hostsim.out"));
  PointTerminalAt(home.path("appcfg/QELPOS.txt"), host->port());
  InitTextMutex();
  ASSERT_EQ(LoadMasterKeys(), 0);
  OpenConfigStore();
  Journal_Init();
  ASSERT_EQ(PutCfgData("TRANSACTION.PREDIAL", "N", 1), 0);
  ASSERT_EQ(PutCfgData("TRANSACTION.MEDIA", "IP", 2), 0);
  pc::set_time_scale(20);  // the failure notices and the Wi-Fi pause

  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  ASSERT_EQ(IsPinKeyPresent(), 1);
  Comms_Disconnect();

  // No link and no worker: the purchase's exchange connects.
  NewPurchase();
  ASSERT_EQ(Comms_GetSocketHandle(), -1);
  int result = OnlineCommProcBasic(0, 0);
  WaitPendingTransThread();
  CloseConnection(1);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "00");
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  std::string advice;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       advice.empty() && std::chrono::steady_clock::now() < end;) {
    for (const std::string& r : host->Requests())
      if (JsonField(r, "mti") == "0220") advice = r;
    if (advice.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(JsonField(advice, "ledger"), "confirmed") << advice;

  // The host is gone: the connect fails, nothing left the terminal.
  host.reset();
  NewPurchase();
  const int stan = GetCfgInt("TRANSACTION.STAN");
  ASSERT_EQ(pc::control_dispatch("wifi calls clear"), "OK");
  testing::internal::CaptureStdout();
  result = OnlineCommProcBasic(0, 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, COMM_LINK_FAILED) << out;
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0) << "REVERSAL.DB stays empty";
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan);
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  // The terminal has a LAN port: the link failure adds a Wi-Fi scan.
  EXPECT_EQ(pc::control_dispatch("wifi calls"), "[{\"call\":\"scan\",\"capacity\":10,\"found\":2}]");
  CloseConnection(1);
  pc::set_time_scale(1);

  // The connects in the debug log: medium, TLS and result; never the card.
  std::string log = ReadFileBytes(home.path("serial/port0"));
  EXPECT_NE(log.find("|comms: TLS verified\n\r"), std::string::npos) << log;
  EXPECT_NE(log.find("|comms: connect medium 4 TLS: result 0\n\r"), std::string::npos) << log;
  EXPECT_NE(log.find("|comms: connect medium 4 TLS: result -5\n\r"), std::string::npos) << log;
  EXPECT_EQ(log.find("5894631234567890"), std::string::npos);
  EXPECT_EQ(log.find("2512101"), std::string::npos);
}

}  // namespace
