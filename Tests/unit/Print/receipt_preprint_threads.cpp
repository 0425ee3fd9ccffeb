// The customer header printed ahead by the pre-print worker while a purchase is
// online, against the host simulator on loopback: one header, printed before
// the reply arrives when the host is slow, never again and never inside the
// body; the merchant copy whole. The pending worker's advice, sent while the
// receipts print, never shows on them: both copies and both tickets are the
// purchase's reply.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Connection.h"
#include "MasterKeys.h"
#include "OnlineProc.h"
#include "PacketExchange.h"
#include "PinBlock.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "TerminalManagement.h"
#include "TransReceipt.h"
#include "Workers.h"
#include "config.h"
#include "hostsim_process.h"
#include "receipt_home.h"
#include "temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sale {
  int result = -1;
  bool headerBeforeReply = false;  // the first printout was made while the exchange ran
  std::vector<Printout> printouts;
  std::vector<std::string> requests;
};

// A purchase with the header pre-print and two copies, as the sale driver runs
// it, with the host answering as the rule says.
Sale RunPurchase(const std::string& rule) {
  ReceiptHome home;
  std::string script = home.home().path("script.txt");
  std::ofstream(script) << rule << "\n";
  HostSim host(home.home().root(), {"--tls", "--script", script});
  Sale sale;
  EXPECT_FALSE(host.port().empty()) << ReadFileBytes(home.home().path("hostsim.out"));
  if (host.port().empty()) return sale;
  for (const char* key : {"ACQS._1.HOST.ETH._1.PORT", "TMS_ZORVA.HOST.TCP.PORT"})
    PutCfgData(key, host.port().c_str(), static_cast<int>(host.port().size()));
  PutCfgData("TERMINAL.FIRSTPRINT", "1", 1);
  EXPECT_EQ(LoadMasterKeys(), 0);
  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  EXPECT_EQ(IsPinKeyPresent(), 1);
  Journal_Clear(JOURNAL_LASTTKT);

  ClearTranObjects();
  std::strcpy(g_TranObj.szIssuerName, "بانک نمونه");
  g_TranObj.TransType = TRANS_PURCHASE;
  std::strcpy(g_TranObj.IsoFields.szPan, "6037991234567890");
  std::strcpy(g_TranObj.IsoFields.szTrack2, "6037991234567890=2712101");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000012000");
  EXPECT_EQ(MakePinBlock("1234", g_TranObj.IsoFields.szPan, g_TranObj.IsoFields.ucPinBlock), 1);
  std::memcpy(g_TranObj.ucPinBlockCopy, g_TranObj.IsoFields.ucPinBlock, 8);
  EXPECT_EQ(SetCommReqField_5390(), REQ_BUILT);
  EXPECT_EQ(ConnectToHost(0), 0);

  // The exchange on a thread of its own, so the printer folder can be watched.
  std::atomic<bool> done{false};
  std::thread exchange([&] {
    sale.result = OnlineCommProcBasic(0, 1);
    done = true;
  });
  std::string first = home.home().path("printer/0001.png");
  while (!done && !std::filesystem::exists(first)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  sale.headerBeforeReply = !done;
  exchange.join();

  if (sale.result == COMM_DONE && std::memcmp(g_TranObj.szResultCode, "00", 2) == 0) g_TranObj.bRespRecv = 1;
  PrintTransReceipt(static_cast<uint8_t>(sale.result));
  SetCustomerCopy();
  PrintTransReceipt(static_cast<uint8_t>(sale.result));
  WaitPendingTransThread();
  CloseConnection(1);
  sale.printouts = home.Printouts();
  sale.requests = host.Requests();

  EXPECT_EQ(Journal_GetCount(JOURNAL_LASTTKT), 2) << "one ticket a copy";
  TranObj stored;
  for (int at = Journal_MoveFirst(JOURNAL_LASTTKT); at >= 0; at = Journal_MoveNext(JOURNAL_LASTTKT)) {
    EXPECT_GE(Journal_ReadCurrent(JOURNAL_LASTTKT, &stored), 0);
    EXPECT_STREQ(stored.IsoFields.szMsgCode, "0210") << "the ticket is the purchase's";
  }
  return sale;
}

// The purchase's trace number as the one-line reference prints it.
std::string PurchaseTrace(const Sale& sale) {
  for (const std::string& r : sale.requests)
    if (JsonField(r, "mti") == "0200") return std::to_string(std::stoi(JsonField(r, "stan")));
  return "none";
}

void ExpectOneHeaderThenBodyThenMerchantCopy(const Sale& sale) {
  ASSERT_EQ(sale.result, COMM_DONE);
  ASSERT_EQ(sale.printouts.size(), 3u);
  const Printout& header = sale.printouts[0];
  const Printout& body = sale.printouts[1];
  const Printout& merchant = sale.printouts[2];
  EXPECT_TRUE(DrewFarsi(header, "خرید-رسید مشتری"));
  EXPECT_TRUE(Drew(header, "603799******7890"));
  EXPECT_TRUE(DrewFarsi(header, "بانک نمونه"));
  EXPECT_FALSE(DrewFarsi(header, "مبلغ")) << "the header holds no body";
  // The customer copy's body does not print the header again.
  for (const char* line : {"خرید-رسید مشتری", "شماره پایانه", "شماره پذیرنده", "کد کارتخوان"})
    EXPECT_FALSE(DrewFarsi(body, line)) << line;
  EXPECT_TRUE(DrewFarsi(body, "--------***تراکنش موفق***--------"));
  EXPECT_TRUE(DrewFarsi(merchant, "خرید-رسید پذیرنده"));
  EXPECT_TRUE(DrewFarsi(merchant, "شماره کارت"));
  EXPECT_TRUE(DrewFarsi(merchant, "--------***تراکنش موفق***--------"));
  int customerTitles = 0;
  for (const Printout& p : sale.printouts) customerTitles += DrewFarsi(p, "خرید-رسید مشتری");
  EXPECT_EQ(customerTitles, 1);
  // Both copies show the purchase's trace number.
  std::string trace = PurchaseTrace(sale) + "/";
  for (const Printout* p : {&body, &merchant}) {
    bool found = false;
    for (const std::string& text : DrawnTexts(*p)) found = found || text.rfind(trace, 0) == 0;
    EXPECT_TRUE(found) << "trace " << trace;
  }
}

TEST(ReceiptPreprint, a_quick_reply_gives_one_header_then_the_body) {
  Sale sale = RunPurchase("# answer at once");
  ExpectOneHeaderThenBodyThenMerchantCopy(sale);
}

TEST(ReceiptPreprint, a_slow_reply_finds_the_header_printed_already) {
  Sale sale = RunPurchase("on mti=0200 delay 2000");
  ExpectOneHeaderThenBodyThenMerchantCopy(sale);
  EXPECT_TRUE(sale.headerBeforeReply) << "the header is out while the host is still deciding";
}

TEST(ReceiptPreprint, a_slow_advice_never_shows_on_the_receipts) {
  Sale sale = RunPurchase("on req=215 delay 2000");
  ExpectOneHeaderThenBodyThenMerchantCopy(sale);
  int advices = 0;
  for (const std::string& r : sale.requests) advices += JsonField(r, "mti") == "0220";
  EXPECT_EQ(advices, 1) << "the advice went while the receipts printed";
}

}  // namespace
