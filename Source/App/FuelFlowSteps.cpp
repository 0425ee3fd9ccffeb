// The steps the bill payment with a PIN pad and the fuel sale share (see
// FuelFlows.h): their exchanges and their PIN.
#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "AmountPin.h"
#include "CardIntake.h"
#include "ConfigAccess.h"
#include "ExternalPinpad.h"
#include "FuelFlows.h"
#include "MessageScreens.h"
#include "OlderOnline.h"
#include "PacketExchange.h"
#include "PinpadIdle.h"
#include "RequestBuilders.h"
#include "SaleHostChoice.h"
#include "Timers.h"
#include "TranObj.h"

#define PAD_BUSY_TITLE "پیغام سیستم"
#define PAD_BUSY_TEXT "صفحه کلید خارجی مشغول است"
#define PAD_BUSY_MS 2000
#define CARD_WAIT_SECONDS 30

FlowInquiryFn g_FlowInquiry = FlowInquiry;

// The record keeps the message type and bitmap of its last request, and the
// exchange packs whatever they hold: each request here starts without them.
static void ClearRequestHead(void) {
  memset(g_TranObj.IsoFields.szMsgCode, 0, sizeof g_TranObj.IsoFields.szMsgCode);
  memset(g_TranObj.IsoFields.ucBitMap, 0, sizeof g_TranObj.IsoFields.ucBitMap);
}

int FlowInquiry(void) {
  ClearRequestHead();
  return OnlineCommProc(0, 0);
}

int FlowPrepareRequest(void) {
  ClearRequestHead();
  return SetCommReqField_5390();
}

int FlowRequest(int activeMerchant) {
  FlowPrepareRequest();
  if (activeMerchant && ApplyMultiMerchantIndex() != 0) return COMM_NOT_BUILT;
  return OnlineCommProc(0, 0);
}

int FlowPin(void) {
  int mode = GetCfgPinpadMode();
  if (mode != 1 && mode != 2) return GetPin();
  if (!IsPinpadIdle()) {
    UiShowMessage(MSG_WARNING, PAD_BUSY_TITLE, PAD_BUSY_TEXT, NULL, PAD_BUSY_MS);
    return FUEL_FLOW_END;
  }
  int padReadsCard = g_TranObj.nCardRead != 1;
  int r = padReadsCard ? PinpadReadTrackPin(mode) : PinpadReadPin(mode);
  if (r == 1) return 0;
  if (r == 32) {
    // Esc on the pad: the terminal takes over.
    if (padReadsCard) {
      r = WaitCardSwipeEx(1, CARD_WAIT_SECONDS);
      if (r != 0) return r;
    }
    return GetPin();
  }
  // A pad that failed or answered nothing usable counts as idle again.
  TimeoutClear(&m_timeoutPinpad);
  return FUEL_FLOW_END;
}

void FlowAmountLine(char* out, int size) {
  char amount[24];
  snprintf(amount, sizeof amount, "%.12s", g_TranObj.IsoFields.szAmount);
  StripLeadingZeros(amount);
  InsertSeparator(amount, ',', 3, sizeof amount);
  snprintf(out, (size_t)size, "مبلغ %s ریال", amount);
}
