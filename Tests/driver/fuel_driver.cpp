// Kit entries of the fuel sale, the PIN-pad bill payment and the request to a
// chosen acquirer. Each runs on a cleared record; with the argument "card" the
// documented test card is read first (as the card intake leaves it: nCardRead
// 1, PAN, track 2, acquirer 1, the link started). Working keys are injected
// first when the terminal has none.
//   fuel-purchase [card]        DoFuelPurchase; RESULT <result> type=<nFuelType>
//                               op=<nFuelOp> litres=<nFuelLitres> comm=<m_ucRetComm>
//                               f4=<field 4> fuel=<bFuelSale> lpg=<bLpgSale>
//   bill-payment-pinpad [card]  DoBillPaymentPinpad; RESULT <result> comm=<m_ucRetComm>
//   acquirer-online             DoAcquirerOnline; RESULT <result> acq=<AcqNo> comm=<m_ucRetComm>
#include <string.h>

#include <string>

#include "Connection.h"
#include "FuelFlows.h"
#include "MasterKeys.h"
#include "PinBlock.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "Workers.h"
#include "kit_driver.h"

namespace {

void Prepare(const std::vector<std::string>& args) {
  ClearTranObjects();
  if (args.empty() || args[0] != "card") return;
  TranObj* t = &g_TranObj;
  strcpy(t->IsoFields.szPan, "6037991234567890");
  strcpy(t->IsoFields.szTrack2, "6037991234567890=2712101");
  strcpy(t->szIssuerName, "بانک نمونه");
  t->AcqNo = 1;
  t->nCardRead = 1;
  StartPreDial();
}

void Finish() {
  WaitPendingTransThread();
  CloseConnection(1);
}

KitScreenResult Fuel(const std::vector<std::string>& args) {
  if (!EnsureWorkingKeys()) return {-1, "no working keys"};
  Prepare(args);
  int result = DoFuelPurchase();
  Finish();
  const TranObj& t = g_TranObj;
  return {result, "type=" + std::to_string(t.nFuelType) + " op=" + std::to_string(t.nFuelOp) +
                      " litres=" + std::to_string(t.nFuelLitres) + " comm=" + std::to_string(m_ucRetComm) +
                      " f4=" + t.IsoFields.szAmount + " fuel=" + std::to_string(t.bFuelSale) +
                      " lpg=" + std::to_string(t.bLpgSale)};
}

KitScreenResult BillPinpad(const std::vector<std::string>& args) {
  if (!EnsureWorkingKeys()) return {-1, "no working keys"};
  Prepare(args);
  int result = DoBillPaymentPinpad();
  Finish();
  return {result, "comm=" + std::to_string(m_ucRetComm)};
}

KitScreenResult Acquirer(const std::vector<std::string>&) {
  ClearTranObjects();
  int result = DoAcquirerOnline();
  Finish();
  return {result, "acq=" + std::to_string(g_TranObj.AcqNo) + " comm=" + std::to_string(m_ucRetComm)};
}

}  // namespace

KIT_SCREEN("fuel-purchase", Fuel);
KIT_SCREEN("bill-payment-pinpad", BillPinpad);
KIT_SCREEN("acquirer-online", Acquirer);
