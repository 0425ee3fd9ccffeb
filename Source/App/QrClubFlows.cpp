// The payment-app link, the QR purchase and the club flow: each gathers what
// its request needs on the terminal and hands over to the request or the club
// screens.
#include "QrClubFlows.h"

#include <stdio.h>
#include <string.h>

#include "AmountEntries.h"
#include "Calendar.h"
#include "ClubCampaigns.h"
#include "Connection.h"
#include "CustomerMenus.h"
#include "InputScreens.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "QrClubMenus.h"
#include "SaleHostChoice.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "VasRequests.h"
#include "config.h"

#define QR_TITLE "خرید کیو آر"
#define QR_MOBILE_SIZE 12  // 11 digits and the terminator
#define AMOUNT_ERROR_MS 1000

int MakeQrPaymentLink(void) {
  g_TranObj.bQrSale = 1;
  int result = GetPurchaseAmount(1, 0);
  if (result != 0) {
    if (result != 25) UiShowMessage(MSG_ERROR, NULL, "مبلغ ورودی اشتباه است", NULL, AMOUNT_ERROR_MS);
    return result;
  }

  char tid[11];
  memset(tid, 0, sizeof tid);
  GetCfgData("ACQS._1.HOST.TID", tid, sizeof tid);
  // The link carries the trace number the payment will go with: the next one.
  IncreaseTraceNo();
  int trace = GetCfgInt("TRANSACTION.STAN");

  const char* amount = g_TranObj.IsoFields.szAmount;
  while (amount[0] == '0' && amount[1] != '\0') amount++;

  char date[9], time[7];
  GetDateTimeText(date, time);
  char link[160];
  snprintf(link, sizeof link, "vorlo://pay?d=%s%s&t=%s&i=34&c=ir&a=%s&s=%.6d", date, time, tid, amount, trace);
  printf("_QRText:%s \n", link);
  fflush(stdout);
  return result;
}

// The invoice number entry of the QR purchase (1 to maxLen digits) into szSaleId.
static int AskQrInvoice(int maxLen) {
  char invoice[19];
  memset(invoice, 0, sizeof invoice);
  int result =
      UiGetInput(QR_TITLE, "شماره فاکتور را وارد کنید", "* شماره فاکتور تکراری نباشد *", 0, 0, 1, maxLen, invoice);
  if (result != ENTRY_OK) return result;
  snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%s", invoice);
  return 0;
}

// Kind 1: the amount, the two mobile numbers (prefilled from and stored back
// into the configuration) and the invoice number.
static int GetQrAmountAndInvoice(void) {
  char mobile1[QR_MOBILE_SIZE], mobile2[QR_MOBILE_SIZE];
  memset(mobile1, 0, sizeof mobile1);
  memset(mobile2, 0, sizeof mobile2);
  GetCfgData("QRTRANSACTION.MOBILE1", mobile1, sizeof mobile1);
  GetCfgData("QRTRANSACTION.MOBILE2", mobile2, sizeof mobile2);

  int result = GetPurchaseAmount(1, 0);
  if (result != 0) return result;
  result = UiGetInput(QR_TITLE, "دریافت موبایل اول", NULL, 0, 0, 1, QR_MOBILE_SIZE - 1, mobile1);
  if (result != ENTRY_OK) return result;
  result = UiGetInput(QR_TITLE, "دریافت موبایل دوم", NULL, 0, 0, 1, QR_MOBILE_SIZE - 1, mobile2);
  if (result != ENTRY_OK) return result;
  PutCfgData("QRTRANSACTION.MOBILE1", mobile1, (int)strlen(mobile1));
  PutCfgData("QRTRANSACTION.MOBILE2", mobile2, (int)strlen(mobile2));
  return AskQrInvoice(12);
}

int QrPurchase(void) {
  if (CheckTmsDone() != 1) return 22;
  int kind = QrMenu();
  int result;
  switch (kind) {
    case 1: result = GetQrAmountAndInvoice(); break;
    case 2: result = AskQrInvoice(18); break;
    case 3: result = 0; break;
    default: return 22;
  }
  if (result != 0) return result;

  g_TranObj.TransType = TRANS_QR_PURCHASE;
  g_TranObj.ucQrKind = (uint8_t)kind;
  result = RequestQrPurchase(1);
  ResetTranObj();
  return result;
}

// The kept card is wiped on every way out of the club flow.
static void WipeKeptCard(void) {
  explicit_bzero(m_szTempTrack2, sizeof m_szTempTrack2);
  explicit_bzero(m_szTempPan, sizeof m_szTempPan);
}

int KuzmirFlow(void) {
  // The club screens take the card back after the record was reset.
  const IsoFieldBuffers* f = &g_TranObj.IsoFields;
  snprintf(m_szTempTrack2, sizeof m_szTempTrack2, "%.*s", (int)sizeof f->szTrack2 - 1, f->szTrack2);
  snprintf(m_szTempPan, sizeof m_szTempPan, "%.*s", (int)sizeof f->szPan - 1, f->szPan);
  if (CheckTmsDone() != 1) {
    WipeKeptCard();
    return 22;
  }
  DispCls();
  int service = KuzmirMenu();
  int line = 0;
  if (service == 1 || service == 2) line = RequestCampaignList();
  if (line <= 0) {
    WipeKeptCard();
    ResetTranObj();
    return 22;
  }

  printf("index_List:%d \n", line);
  fflush(stdout);
  CopyTempCardToTranObj();
  // The reset clears what the list exchange left in the record, the campaign
  // count with it; the table stays filled, and the club screens take only the
  // lines it holds, so the count outlives the reset.
  int campaigns = g_TranObj.nCampaignCount;
  ResetTranObj();
  g_TranObj.nCampaignCount = campaigns;
  if (service == 1)
    KuzmirPurchase(line);
  else
    KuzmirBalance(line);
  WipeKeptCard();
  ResetTranObj();
  CloseConnection(1);
  return 0;
}
