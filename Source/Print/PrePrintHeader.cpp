// The customer receipt header printed by the pre-print worker while the request
// is online: the customer sees the receipt start as soon as the card is read.
#include "PrePrintHeader.h"

#include <stdio.h>

#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "ReceiptBody.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"
#include "printer.h"
#include "sys.h"

void PrePrintCustomerHeader(const TranObj* tran) {
  OpenPrinter(1);
  sysDelayMs(50);
  printer_get_param(ifd, param);
  PrintClearCanvas(PRINT_COLOR_WHITE);
  PrintReceiptHeader();
  printf("trans: %d \n", (int)tran->TransType);
  char title[128];
  ReceiptTitle(tran->TransType, 0, 1, title, sizeof title);
  PrintTitleLine(title);
  PrintTerminalLines(tran->AcqNo);
  PrintCardReaderCodeLine();
  char issuer[sizeof tran->szIssuerName];
  CopyFieldText(issuer, sizeof issuer, tran->szIssuerName, sizeof tran->szIssuerName);
  PrintMaskedCardLine(tran, issuer);
  FlushPrintCanvas(Current_YValue);
  g_PrePrintFlag = 1;
  ClosePrinter();
}
