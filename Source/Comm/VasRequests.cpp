// The campaign list and QR purchase requests (see VasRequests.h).
#include "VasRequests.h"

#include <stdio.h>
#include <string.h>

#include "Bitmap.h"
#include "ClubCampaigns.h"
#include "Dialogs.h"
#include "MessageScreens.h"
#include "OlderOnline.h"
#include "ResponseScreen.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "TransactionFlows.h"
#include "Workers.h"
#include "config.h"

#define VAS_CONNECTING_TEXT "در حال اتصال"
#define VAS_ERROR_TITLE "پیغام سیستم"
#define VAS_ERROR_TEXT "شماره خطا"
#define VAS_ERROR_MS 2000
#define TRANS_CAMPAIGN_LIST 34

namespace {

int RunOlderOnline(int bAdviceInline, int bPreprint) { return OnlineCommProc(bAdviceInline, bPreprint); }

// The steps both requests share: the connecting notice, the connection worker,
// the notice again, then the online procedure on a record that carries no
// message of an earlier exchange. Its result.
int VasExchange(void) {
  memset(g_TranObj.IsoFields.szMsgCode, 0, sizeof g_TranObj.IsoFields.szMsgCode);
  memset(g_TranObj.IsoFields.ucBitMap, 0, sizeof g_TranObj.IsoFields.ucBitMap);
  UiShowMessage(MSG_SEND_RECEIVE, NULL, VAS_CONNECTING_TEXT, NULL, 0);
  StartPreDial();
  UiShowMessage(MSG_SEND_RECEIVE, NULL, VAS_CONNECTING_TEXT, NULL, 0);
  return g_VasOnline(0, 0);
}

int ReplyApproved(int result) { return result == 0 && memcmp(g_TranObj.szResultCode, "00", 2) == 0; }

// "شماره خطا" and the two characters of the result code, when there is one.
void ShowVasError(void) {
  if (g_TranObj.szResultCode[0] == '\0') return;
  char text[64];
  snprintf(text, sizeof text, "%s%.2s", VAS_ERROR_TEXT, g_TranObj.szResultCode);
  UiShowMessage(MSG_ERROR, VAS_ERROR_TITLE, text, NULL, VAS_ERROR_MS);
}

// Field 48 of the reply as text (zero-terminated, within out's size); empty
// when the reply did not carry it.
void ReplyField48Text(char* out, size_t size) {
  out[0] = '\0';
  const IsoFieldBuffers* f = &g_TranObj.IsoFields;
  if (!BitmapTestBit(f->ucBitMap, 48)) return;
  size_t length = ((size_t)f->ucField48[0] << 8) | f->ucField48[1];
  if (length > sizeof f->ucField48 - 2) length = sizeof f->ucField48 - 2;
  if (length > size - 1) length = size - 1;
  memcpy(out, f->ucField48 + 2, length);
  out[length] = '\0';
}

}  // namespace

VasOnlineFn g_VasOnline = RunOlderOnline;

int RequestCampaignList(void) {
  g_TranObj.TransType = TRANS_CAMPAIGN_LIST;
  g_TranObj.nCampaignIdx = -1;
  g_TranObj.bVasHost = 1;
  g_TranObj.nCampaignCount = 0;
  int result = VasExchange();
  if (ReplyApproved(result)) {
    char text[sizeof g_TranObj.IsoFields.ucField48];
    ReplyField48Text(text, sizeof text);
    _FillCampaignStructure(text);
    if (g_TranObj.nCampaignCount < 2) return g_TranObj.nCampaignCount;
    return SelectCampaign();
  }
  printf("camp is NOT ok !!!!!!\n");
  fflush(stdout);
  ShowVasError();
  return 0;
}

int RequestQrPurchase(int mode) {
  g_TranObj.TransType = TRANS_QR_PURCHASE;
  g_TranObj.bQrSale = 1;
  g_TranObj.bVasHost = 1;
  int result = VasExchange();
  if (ReplyApproved(result)) {
    if (mode == 0) {
      DisplayResponse();
    } else if (UiAskPrintReceipt(NULL, NULL, NULL) == 1) {
      // The record was reset before the request, which closed the printer.
      FlowOpening();
      PrintTransReceipt(0);
    }
  } else {
    ShowVasError();
  }
  PutCfgData("TERMINAL.NEEDUPDATE", "0", 1);
  return result;
}
