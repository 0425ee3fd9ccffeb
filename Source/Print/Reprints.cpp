// Reprints of journal records (see Reprints.h).
#include "Reprints.h"

#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "ConfigAccess.h"
#include "InputScreens.h"
#include "MessageScreens.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "QELUIDisplay.h"
#include "ReceiptBody.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"
#include "RecordFiles.h"
#include "printer.h"
#include "sys.h"

#define Bmp_Display_GetTrace "../images/GetTrace.png"
#define Bmp_Display_GetRRN "../images/GetRRN.png"
#define Bmp_Display_Error_Found "../images/Error_Found.png"

// Which field of a record a search compares with the entry.
enum { SEARCH_TRACE, SEARCH_RRN };

static void SetReportName(const char* name) {
  memset(m_szNameOfReport, 0, sizeof m_szNameOfReport);
  snprintf(m_szNameOfReport, sizeof m_szNameOfReport, "%s", name);
}

static int Matches(const TranObj* tran, int field, const char* entry) {
  if (memcmp(tran->szResultCode, "00", 2) != 0) return 0;
  char text[sizeof tran->IsoFields.szRrn];
  if (field == SEARCH_TRACE)
    CopyFieldText(text, sizeof text, tran->IsoFields.szTraceNo, sizeof tran->IsoFields.szTraceNo);
  else
    CopyFieldText(text, sizeof text, tran->IsoFields.szRrn, sizeof tran->IsoFields.szRrn);
  return strcmp(text, entry) == 0;
}

// Asks for the number over the picture and reprints the first approved record
// whose field equals it.
static int ReprintBy(const char* title, const char* picture, int field, int maxLen) {
  SetReportName(title);
  if (Journal_GetCount(JOURNAL_TRANSACTION) > 0) {
    DispPicture(0, 0, 320, 216, picture);
    char entry[16];
    memset(entry, 0, sizeof entry);
    EntryResult r = UiGetInputLarge(NULL, NULL, NULL, 1, 0, 1, maxLen, entry);
    if (r != ENTRY_OK) return r;
    if (field == SEARCH_TRACE) PadZerosLeft(entry, 6);
    for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0; at = Journal_MoveNext(JOURNAL_TRANSACTION)) {
      if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) < 0) break;
      if (Matches(&g_TranObj, field, entry)) {
        ReprintTransReceipt(g_TranObj.TransType);
        return REPRINT_PRINTED;
      }
    }
  }
  UiShowMessage(MSG_ERROR_FOUND, NULL, NULL, NULL, 1000);
  return REPRINT_NOT_FOUND;
}

int ReprintByTrace(void) { return ReprintBy("چاپ تراکنش با پیگیری", Bmp_Display_GetTrace, SEARCH_TRACE, 6); }

int ReprintByRRN(void) { return ReprintBy("چاپ تراکنش با شماره مرجع", Bmp_Display_GetRRN, SEARCH_RRN, 15); }

static int IsLastReprintType(int32_t type) {
  return type == TRANS_PURCHASE || type == TRANS_VOUCHER || type == TRANS_BILL || type == TRANS_TOPUP ||
         type == TRANS_CLUB_PURCHASE;
}

int ReprintLastTrans(void) {
  if (Journal_GetCount(JOURNAL_TRANSACTION) <= 0) {
    UiShowMessage(MSG_ERROR_FOUND, "چاپ آخرین تراکنش", NULL, NULL, 1000);
    return REPRINT_NOT_FOUND;
  }
  for (int at = Journal_MoveLast(JOURNAL_TRANSACTION); at >= 0; at = Journal_MovePrev(JOURNAL_TRANSACTION)) {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) < 0) break;
    if (memcmp(g_TranObj.szResultCode, "00", 2) == 0 && IsLastReprintType(g_TranObj.TransType)) {
      ReprintTransReceipt(g_TranObj.TransType);
      return REPRINT_PRINTED;
    }
  }
  // Shown, not only drawn: the picture is flipped and held for a second.
  DispPicture(0, 0, 320, 216, Bmp_Display_Error_Found);
  DispFlip();
  sysDelayMs(1000);
  return REPRINT_NOT_FOUND;
}

void ReprintTransReceipt(int32_t type) { ReprintRecord(&g_TranObj, type); }

void ReprintRecord(const TranObj* tran, int32_t type) {
  Customer_Copy = 0;
  g_PrePrintFlag = 0;
  OpenPrinter(0);
  printer_get_param(ifd, param);
  PrintClearCanvas(PRINT_COLOR_WHITE);

  PrintReceiptHeader();
  char title[128];
  ReprintTitle(type, title, sizeof title);
  PrintTitleLine(title);
  // The terminal the transaction was made with, as the record holds it.
  char tid[sizeof tran->IsoFields.szTermId];
  CopyFieldText(tid, sizeof tid, tran->IsoFields.szTermId, sizeof tran->IsoFields.szTermId);
  PrintValueLabel(tid, "شماره پایانه");
  PrintCardReaderCodeLine();
  if (GetShiftStatus() != 0) {
    char shift[16];
    snprintf(shift, sizeof shift, "%d", (int)tran->nShiftNo);
    PrintValueLabel(shift, "شماره شیفت");
  }
  char issuer[sizeof tran->szIssuerName];
  CopyFieldText(issuer, sizeof issuer, tran->szIssuerName, sizeof tran->szIssuerName);
  PrintMaskedCardLine(tran, issuer);

  if (tran->bRespRecv != 1) {
    // The failed tail ends the printout by itself.
    PrintFailedTransTail(tran, type);
    return;
  }
  PrintSuccessTrans(tran, type, 0);
  if (type == TRANS_VOUCHER || type == TRANS_TOPUP) PrintCentredLine(RECEIPT_SEPARATOR);
  PrintFooterLines(500);
  PrintLogo("RECEIPT.FOOTER.LOGO", 1);
  PrintReceiptEnd(0, 60);
}
