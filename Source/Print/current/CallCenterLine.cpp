// The call-centre line that ends the receipts and reports.
#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"

void PrintCallCenterLine(void) {
  if (!IsPrintSerialOn()) return;
  char number[31];
  ReadCfgText("RECEIPT.HEADER.CALLCENTER", 30, number, sizeof number);
  PrintValueLabel(number, "مرکز تماس");
}
