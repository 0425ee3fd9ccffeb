// Release twin: see Source/Legacy
// The card reader code line of the receipts, reports and configuration printouts.
#include "PrintCanvas.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"

void PrintCardReaderCodeLine(void) {
  char code[201];
  ReadCfgText("RECEIPT.HEADER.CODECARDKHAN", 200, code, sizeof code);
  PrintValueLabel(code, "کد کارتخوان");
}
