// Release twin: see Source/Legacy
// The approved purchase's customer copy, printed on the user-interface thread.
#include <stddef.h>

#include "Dialogs.h"
#include "ResponseScreen.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "TransactionFlows.h"
#include "keypad.h"

void PurchaseCustomerCopy(int printFirst, uint8_t result) {
  if (printFirst) {
    DisplayResponse();
    g_TranObj.bRespRecv = 1;
    PrintTransReceipt(result);
    return;
  }
  kbFlush();
  if (UiShowConfirmPicture(NULL, 1, 4) == 1) PrintTransReceipt(result);
}
