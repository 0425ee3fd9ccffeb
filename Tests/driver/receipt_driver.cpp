// Kit entries of the receipts and reprints:
//   sale KIND [COPIES]   one transaction against the host and its receipts: KIND is
//                        purchase, balance, bill, voucher or topup; the request is
//                        built (SetCommReqField_5390), the link opened, the online
//                        procedure run with the header pre-print (0, 1), then
//                        PrintTransReceipt once per copy, SetCustomerCopy before the
//                        second (COPIES defaults to 2 with TERMINAL.SECONDPRINT on,
//                        else 1). Key injection first when the terminal has no keys.
//                        RESULT <online result> <result code>
//   reprint-trace        ReprintByTrace; RESULT its result
//   reprint-rrn          ReprintByRRN
//   reprint-last         ReprintLastTrans
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "OnlineProc.h"
#include "PacketExchange.h"
#include "PinBlock.h"
#include "PrinterAccess.h"
#include "Reprints.h"
#include "RequestBuilders.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "Workers.h"
#include "config.h"
#include "kit_driver.h"

namespace {

// The card of the sales: the host accepts PIN 1234 for any card.
const char kPan[] = "6037991234567890";
const char kTrack2[] = "6037991234567890=2712101";

int KindType(const std::string& kind) {
  if (kind == "purchase") return TRANS_PURCHASE;
  if (kind == "balance") return TRANS_BALANCE;
  if (kind == "bill") return TRANS_BILL;
  if (kind == "voucher") return TRANS_VOUCHER;
  if (kind == "topup") return TRANS_TOPUP;
  return TRANS_NONE;
}

// The record as the flow of the kind leaves it before its request is built.
void FillSale(int type) {
  ClearTranObjects();
  TranObj* t = &g_TranObj;
  t->TransType = type;
  strcpy(t->szIssuerName, "بانک نمونه");
  strcpy(t->IsoFields.szPan, kPan);
  strcpy(t->IsoFields.szTrack2, kTrack2);
  strcpy(t->IsoFields.szAmount, type == TRANS_BALANCE ? "000000000000" : "000000012000");
  if (type == TRANS_BILL) {
    strcpy(t->szBillId, "1234567890123");
    strcpy(t->szPaymentId, "12000123");
  }
  if (type == TRANS_VOUCHER || type == TRANS_TOPUP) {
    t->nChargeKind = type == TRANS_VOUCHER ? 1 : 2;
    strcpy(t->szProductId, "0000000000919");
    strcpy(t->szProductName, "همراه اول");
    strcpy(t->szCategoryId, "1");
    strcpy(t->szCategoryText, "شارژ 12,000 ریالی");
  }
  if (type == TRANS_TOPUP) strcpy(t->szMobileNo, "09121234567");
  if (MakePinBlock("1234", t->IsoFields.szPan, t->IsoFields.ucPinBlock) == 1)
    memcpy(t->ucPinBlockCopy, t->IsoFields.ucPinBlock, 8);
}

// A balance reply carries the balance in field 54 after 8 characters; the
// balance flow copies its 12 digits into field 4 for the receipt.
void TakeBalance() {
  const uint8_t* f = g_TranObj.IsoFields.ucField54;
  int length = (f[0] << 8) | f[1];
  if (length < 20) return;
  memcpy(g_TranObj.IsoFields.szAmount, f + 2 + 8, 12);
  g_TranObj.IsoFields.szAmount[12] = 0;
}

KitScreenResult Sale(const std::vector<std::string>& args) {
  int type = args.empty() ? TRANS_PURCHASE : KindType(args[0]);
  if (type == TRANS_NONE) return {-1, "unknown kind"};
  int copies = args.size() > 1 ? atoi(args[1].c_str()) : (IsSecondPrintOn() ? 2 : 1);
  LoadMasterKeys();
  if (IsPinKeyPresent() != 1) {
    ClearTranObjects();
    KeyInjection();
    ResetTranObj();
    if (IsPinKeyPresent() != 1) return {-1, "no working keys"};
  }
  FillSale(type);
  if (SetCommReqField_5390() != REQ_BUILT) return {-1, "request not built"};
  // The exchange never connects by itself: the flows open the link first.
  ConnectToHost(0);
  int result = OnlineCommProcBasic(0, 1);
  if (result == COMM_DONE && type == TRANS_BALANCE) TakeBalance();
  // An approval printed at once is marked answered, as the flows do.
  if (result == COMM_DONE && memcmp(g_TranObj.szResultCode, "00", 2) == 0) g_TranObj.bRespRecv = 1;
  for (int copy = 0; copy < copies; ++copy) {
    if (copy == 1) SetCustomerCopy();
    PrintTransReceipt((uint8_t)result);
  }
  WaitPendingTransThread();
  CloseConnection(1);
  return {result, std::string(g_TranObj.szResultCode, 2)};
}

KitScreenResult ReprintTrace(const std::vector<std::string>&) { return {ReprintByTrace(), ""}; }
KitScreenResult ReprintRrn(const std::vector<std::string>&) { return {ReprintByRRN(), ""}; }
KitScreenResult ReprintLast(const std::vector<std::string>&) { return {ReprintLastTrans(), ""}; }

}  // namespace

KIT_SCREEN("sale", Sale);
KIT_SCREEN("reprint-trace", ReprintTrace);
KIT_SCREEN("reprint-rrn", ReprintRrn);
KIT_SCREEN("reprint-last", ReprintLast);
