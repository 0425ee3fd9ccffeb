// Kit entries of the transaction flows:
//   flow TYPE            the documented test card read (as the card intake leaves
//                        it: nCardRead 1, PAN, track 2, acquirer 1; the link
//                        started as after a swipe), TransType := TYPE, then
//                        DoTransaction. Working keys are injected first when the
//                        terminal has none. RESULT <DoTransaction's result>
//   customer-menu        CustomerMenu with the card read:
//                        RESULT <its result> <TransType>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "Connection.h"
#include "CustomerMenus.h"
#include "MasterKeys.h"
#include "PinBlock.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "Workers.h"
#include "kit_driver.h"

namespace {

const char kPan[] = "6037991234567890";
const char kTrack2[] = "6037991234567890=2712101";

void ReadTestCard() {
  ClearTranObjects();
  TranObj* t = &g_TranObj;
  strcpy(t->IsoFields.szPan, kPan);
  strcpy(t->IsoFields.szTrack2, kTrack2);
  strcpy(t->szIssuerName, "بانک نمونه");
  t->AcqNo = 1;
  t->nCardRead = 1;
}

KitScreenResult Flow(const std::vector<std::string>& args) {
  if (args.empty()) return {-1, "no type"};
  if (!EnsureWorkingKeys()) return {-1, "no working keys"};
  ReadTestCard();
  g_TranObj.TransType = atoi(args[0].c_str());
  // The card intake starts the connection worker once a card is read.
  StartPreDial();
  int result = DoTransaction();
  WaitPendingTransThread();
  CloseConnection(1);
  return {result, ""};
}

KitScreenResult Customer(const std::vector<std::string>&) {
  ReadTestCard();
  int result = CustomerMenu();
  return {result, std::to_string(g_TranObj.TransType)};
}

}  // namespace

KIT_SCREEN("flow", Flow);
KIT_SCREEN("customer-menu", Customer);
