// A request to an acquirer chosen from the list (see FuelFlows.h).
#include "CardIntake.h"
#include "FuelFlows.h"
#include "TranObj.h"
#include "Workers.h"

// The transaction type of a request to a chosen acquirer; no builder forms it,
// so the online procedure delivers the queues and sends nothing of its own.
#define TRANS_ACQUIRER_ONLINE 10

int DoAcquirerOnline(void) {
  int choice = SelectAcquirer();
  if (choice <= 0) return FUEL_FLOW_END;
  g_TranObj.TransType = TRANS_ACQUIRER_ONLINE;
  g_TranObj.AcqNo = choice;
  m_ucRetComm = (uint8_t)FlowRequest(0);
  return 0;
}
