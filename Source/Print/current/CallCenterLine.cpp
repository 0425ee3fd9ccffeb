// Release twin: see Source/Legacy
// The call-centre line that ends the receipts and reports: the configured number.
#include "PrintCanvas.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"

void PrintCallCenterLine(void) {
  char number[31];
  ReadCfgText("RECEIPT.HEADER.CALLCENTER", 30, number, sizeof number);
  PrintCallCenterNumber(number);
}
