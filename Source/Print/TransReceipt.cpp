// One copy of the transaction receipt (see TransReceipt.h).
#include "TransReceipt.h"

#include <stdio.h>
#include <string.h>

#include "PacketExchange.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "ReceiptBody.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"
#include "RecordFiles.h"
#include "Workers.h"
#include "config.h"
#include "printer.h"

// The reply message types whose receipt takes the answered body.
static int IsAnsweredMessageType(const TranObj* tran) {
  static const char* const kTypes[] = {"0210", "0220", "0230", "0110", "0310"};
  for (const char* t : kTypes)
    if (strncmp(tran->IsoFields.szMsgCode, t, sizeof tran->IsoFields.szMsgCode) == 0) return 1;
  return 0;
}

int ReceiptTakesAnsweredBody(const TranObj* tran, uint8_t result) {
  if (tran->bRespRecv == 1) return IsAnsweredMessageType(tran) && memcmp(tran->szResultCode, "91", 2) != 0;
  // No reply: when nothing went out, or nothing is left to reverse, the body
  // shows the failure; a request that went out and waits for its reversal
  // takes the refund notice.
  if (result == COMM_NOT_BUILT || result == COMM_REVERSAL_PENDING || result == COMM_ADVICE_PENDING) return 1;
  return Journal_GetCount(JOURNAL_REVERSAL) <= 0;
}

void SaveLastTicket(const TranObj* tran) {
  int32_t type = tran->TransType;
  if (type != TRANS_PURCHASE && type != TRANS_VOUCHER && type != TRANS_BILL && type != TRANS_TOPUP) return;
  if (memcmp(tran->szResultCode, "00", 2) != 0) return;
  if (strncmp(tran->IsoFields.szMsgCode, "0210", sizeof tran->IsoFields.szMsgCode) != 0) return;
  if (Journal_GetCount(JOURNAL_LASTTKT) > 20) Journal_Clear(JOURNAL_LASTTKT);
  TranObj stored;
  MakeStoredRecord(tran, &stored, JOURNAL_LASTTKT);
  Journal_Insert(JOURNAL_LASTTKT, &stored);
}

// The header block of a copy: header, title, terminal, merchant, card reader
// code and card lines.
static void PrintReceiptHeaderBlock(const TranObj* tran, int merchantCopy) {
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintReceiptHeader();
  char title[128];
  ReceiptTitle(tran->TransType, merchantCopy, 0, title, sizeof title);
  PrintTitleLine(title);
  PrintTerminalLines(tran->AcqNo);
  PrintCardReaderCodeLine();
  char issuer[sizeof tran->szIssuerName];
  CopyFieldText(issuer, sizeof issuer, tran->szIssuerName, sizeof tran->szIssuerName);
  PrintMaskedCardLine(tran, merchantCopy ? "شماره کارت" : issuer);
}

void PrintTransReceiptCopy(const TranObj* tran, uint8_t result, int merchantCopy, void (*printerReady)(void)) {
  // The pre-print worker of this transaction draws on the same canvas: it has
  // finished before this copy starts.
  WaitPreprintThread();
  OpenPrinter(1);
  WaitPrinterReady(1);
  char first[2] = {0, 0};
  GetCfgData("TERMINAL.FIRSTPRINT", first, sizeof first);
  OpenPrinter(tran->TransType == TRANS_PURCHASE && first[0] == '0' ? 1 : 0);
  if (printerReady != NULL) printerReady();
  printer_get_param(ifd, param);
  PrintClearCanvas(PRINT_COLOR_WHITE);
  if (g_PrePrintFlag == 0) PrintReceiptHeaderBlock(tran, merchantCopy);

  printf("g_TranObj.bRespRecv : %d \n", tran->bRespRecv);
  printf("print size Y:%d****\n", Current_YValue);
  if (!ReceiptTakesAnsweredBody(tran, result)) {
    PrintFailedTransTail(tran, tran->TransType);
    return;
  }
  if (tran->bRespRecv == 1) {
    printf("call1 fileBug400 ");
    SaveLastTicket(tran);
  }
  PrintSuccessTrans(tran, tran->TransType, 1);
  PrintReceiptEnd(1, 68);
}

void PrintTransReceiptOf(const TranObj* tran, uint8_t result) {
  PrintTransReceiptCopy(tran, result, Customer_Copy == 1, NULL);
}

void PrintTransReceipt(uint8_t result) { PrintTransReceiptOf(&g_TranObj, result); }
