// The bill payment of a terminal with an external PIN pad (see FuelFlows.h):
// the card (the terminal's reader, or the provisioned one the pad replaces with
// the customer's), the configured question, the inquiry, the amount's
// confirmation, the PIN, the payment exchange and its receipts.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "CardIntake.h"
#include "ConfigAccess.h"
#include "Connection.h"
#include "Dialogs.h"
#include "FuelFlows.h"
#include "OlderOnline.h"
#include "OnlineProc.h"
#include "PacketExchange.h"
#include "PrinterAccess.h"
#include "ResponseScreen.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "Workers.h"
#include "config.h"
#include "sys.h"

#define BILL_TITLE "پرداخت قبض"
#define CARD_WAIT_SECONDS 30
#define QUESTION_BYTES 50
#define PAN_MIN 13
#define PAN_MAX 19

static void SetResult(const char* code) {
  memcpy(g_TranObj.szResultCode, code, 2);
  snprintf(g_TranObj.IsoFields.szRespCode, sizeof g_TranObj.IsoFields.szRespCode, "%s", code);
}

static int IsResultOk(void) { return memcmp(g_TranObj.szResultCode, "00", 2) == 0; }

// The provisioned card into fields 2 and 35: a PAN of 13 to 19 digits and a
// track 2 that begins with it and '='. 1, or 0 and the record untouched.
static int TakeProvisionedCard(void) {
  char pan[sizeof g_TranObj.IsoFields.szPan];
  char track2[sizeof g_TranObj.IsoFields.szTrack2];
  memset(pan, 0, sizeof pan);
  memset(track2, 0, sizeof track2);
  int ok = GetCfgData(PINPAD_CARD_PAN_KEY, pan, sizeof pan) > 0 &&
           GetCfgData(PINPAD_CARD_TRACK2_KEY, track2, sizeof track2) > 0;
  size_t digits = ok ? strspn(pan, "0123456789") : 0;
  ok = ok && digits == strlen(pan) && digits >= PAN_MIN && digits <= PAN_MAX && strncmp(track2, pan, digits) == 0 &&
       track2[digits] == '=';
  if (ok) {
    memcpy(g_TranObj.IsoFields.szPan, pan, sizeof pan);
    memcpy(g_TranObj.IsoFields.szTrack2, track2, sizeof track2);
  }
  explicit_bzero(pan, sizeof pan);
  explicit_bzero(track2, sizeof track2);
  return ok;
}

// TRANSACTION.CONFIRMATIONMSG.BILLPAY, when set and not "NONE", answered yes.
static int QuestionAnswered(void) {
  char text[QUESTION_BYTES + 1];
  memset(text, 0, sizeof text);
  if (GetCfgData("TRANSACTION.CONFIRMATIONMSG.BILLPAY", text, sizeof text) < 0) return 1;
  if (strcasecmp(text, "NONE") == 0) return 1;
  return UiAskYesNo(BILL_TITLE, text, NULL, NULL, NULL, 1) == 1;
}

// An approved "0210" payment: made durable (advice, journal, then its reversal
// copies), the reference-invoice counter, the advice sent by the worker.
static void RecordApproval(void) {
  if (!IsResultOk() || strcmp(g_TranObj.IsoFields.szMsgCode, "0210") != 0) return;
  if (IsRefInvoiceType(g_TranObj.TransType)) IncRefInvoice();
  if (!IsJournalledApproval(&g_TranObj)) return;
  if (RecordApprovedTransaction() == 0) StartPendingTransThread();
}

static void MerchantCopy(void) {
  const char* mti = g_TranObj.IsoFields.szMsgCode;
  if (!IsResultOk() || (strcmp(mti, "0210") != 0 && strcmp(mti, "0220") != 0) || !IsSecondPrintOn()) return;
  if (GetCfgSecondPrintFast() != 0)
    sysDelayMs(3000);
  else if (UiAskPrintReceipt(BILL_TITLE, "چاپ رسید پذیرنده", NULL) != 1)
    return;
  SetCustomerCopy();
  PrintTransReceipt(m_ucRetComm);
}

int DoBillPaymentPinpad(void) {
  ResetPrintState();
  OpenPrinter(0);
  g_TranObj.nCardRead = -1;
  if (GetCfgPinpadMode() == 1) {
    if (!TakeProvisionedCard()) return FUEL_FLOW_END;
  } else {
    int r = WaitCardSwipeEx(1, CARD_WAIT_SECONDS);
    if (r != 0) return r;
  }
  if (!QuestionAnswered()) return FUEL_FLOW_END;

  m_ucRetComm = (uint8_t)g_FlowInquiry();
  if (m_ucRetComm != COMM_DONE) {
    DisplayResponse();
    return FUEL_FLOW_END;
  }
  if (IsResultOk()) {
    char line[64];
    FlowAmountLine(line, sizeof line);
    int answer = UiAskYesNo(BILL_TITLE, "مبلغ قبض", line, NULL, NULL, 1);
    SetResult("-1");
    if (answer != 1) return FUEL_FLOW_END;
    int r = FlowPin();
    if (r != 0) return r;
    SetResult("01");
    // The payment is a bill request: its common fields, then the exchange.
    g_TranObj.TransType = TRANS_BILL;
    FlowPrepareRequest();
    int result = BillPayCommProc();
    m_ucRetComm = (uint8_t)result;
    if (result != COMM_DONE) {
      // The exchange marked the link for release and showed its message.
      bIsRelease = 1;
      printf("E2 \n");
      fflush(stdout);
      return FUEL_FLOW_END;
    }
    ProcTranResponse();
    SetTimeFromResponse();
    RecordApproval();
  }
  DisplayResponse();
  PrintTransReceipt(m_ucRetComm);
  MerchantCopy();
  return FUEL_FLOW_END;
}
