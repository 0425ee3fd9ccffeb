// The fuel sale (see FuelFlows.h): the card, the fuel and the operation chosen
// from two lists, then a purchase (litres, inquiry, amount, PIN, the purchase
// request), a balance in litres, or an inquiry by reference number.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "AmountFormat.h"
#include "CardIntake.h"
#include "ConfigAccess.h"
#include "Connection.h"
#include "Dialogs.h"
#include "ExternalPinpad.h"
#include "FuelFlows.h"
#include "InputScreens.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "PacketExchange.h"
#include "PrinterAccess.h"
#include "ResponseScreen.h"
#include "SaleHostChoice.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "Workers.h"
#include "config.h"
#include "sys.h"

#define FUEL_TITLE "خرید سوخت"
#define CARD_WAIT_SECONDS 30
#define FUEL_LIST_TITLE_BYTES 40
#define LITRES_DIGITS_MAX 18
#define REF_DIGITS_MAX 12
// The litres the record's word holds; a larger entry is refused as a wrong one.
#define LITRES_MAX 999999999ULL
#define TRANS_FUEL_INQUIRY 31

enum { FUEL_OP_PURCHASE = 1, FUEL_OP_BALANCE = 2, FUEL_OP_INQUIRY = 3 };

namespace {

struct FuelLine {
  const char* name;
  int code;
};
// The fuel list in the order it shows; codes 7 and 8 are liquefied gas.
const FuelLine kFuelLines[] = {
    {"بنزین", 1},   {"نفت سفید", 6}, {"نفت سفید خانوار", 2}, {"نفت کوره", 4},
    {"نفت گاز", 3}, {"گاز مایع", 8}, {"گاز مایع خانوار", 7},
};
const int kFuelLineCount = (int)(sizeof kFuelLines / sizeof kFuelLines[0]);

// The line the fuel list opens at: the last choice until an operation is chosen.
int s_fuelStart = 1;

int IsLpg(int code) { return code == 7 || code == 8; }

int IsResultOk(void) { return memcmp(g_TranObj.szResultCode, "00", 2) == 0; }

void SetResult(const char* code) {
  memcpy(g_TranObj.szResultCode, code, 2);
  snprintf(g_TranObj.IsoFields.szRespCode, sizeof g_TranObj.IsoFields.szRespCode, "%s", code);
}

void ShowWrongEntry(void) { UiShowMessage(MSG_ERROR, NULL, "مبلغ ورودی اشتباه است", NULL, 1000); }

int PadConfigured(void) {
  int mode = GetCfgPinpadMode();
  return mode == 1 || mode == 2;
}

// The fuel list, then the operation list: 1 with nFuelType and nFuelOp set,
// 0 when either list was left (nothing changed by that list).
int ChooseFuelAndOperation(void) {
  char title[FUEL_LIST_TITLE_BYTES + 1];
  memset(title, 0, sizeof title);
  GetCfgData("MENU.CUSTOMER._2.NAME", title, sizeof title);
  const char* names[kFuelLineCount];
  for (int i = 0; i < kFuelLineCount; ++i) names[i] = kFuelLines[i].name;
  int line = ListSelectMenu(title, NULL, names, kFuelLineCount, s_fuelStart, 1, 1);
  if (line < 1 || line > kFuelLineCount) return 0;
  s_fuelStart = line;
  g_TranObj.nFuelType = kFuelLines[line - 1].code;
  static const char* const kOperations[] = {"خرید", "موجودی", "استعلام"};
  int op = ListSelectMenu(title, NULL, kOperations, 3, 1, 1, 1);
  if (op < 1 || op > 3) return 0;
  g_TranObj.nFuelOp = op;
  s_fuelStart = 1;
  return 1;
}

void MarkFuelKind(void) {
  if (IsLpg(g_TranObj.nFuelType))
    g_TranObj.bLpgSale = 1;
  else
    g_TranObj.bFuelSale = 1;
}

// The active merchant's identifiers when several merchants are on: 0, or the
// failure.
int ApplyActiveMerchant(int* applied) {
  *applied = 0;
  if (!IsMultiMerchantOn()) return 0;
  int r = ApplyMultiMerchantIndex();
  *applied = r == 0;
  return r;
}

void MerchantCopy(void) {
  const char* mti = g_TranObj.IsoFields.szMsgCode;
  if (!IsResultOk() || (strcmp(mti, "0210") != 0 && strcmp(mti, "0220") != 0) || !IsSecondPrintOn()) return;
  if (GetCfgSecondPrintFast() != 0)
    sysDelayMs(3000);
  else if (UiAskPrintReceipt(FUEL_TITLE, "چاپ رسید پذیرنده", NULL) != 1)
    return;
  SetCustomerCopy();
  PrintTransReceipt(m_ucRetComm);
}

// The litres: 1 to 18 digits, not beginning with '0', at most LITRES_MAX.
// 0 with nFuelLitres set, the entry's refusal, or 22 after the message.
int TakeLitres(void) {
  char text[LITRES_DIGITS_MAX + 1];
  memset(text, 0, sizeof text);
  int r = UiGetInput(FUEL_TITLE, "حجم سوخت را وارد کنید", NULL, 1, 0, 1, LITRES_DIGITS_MAX, text);
  if (r != ENTRY_OK) return r;
  unsigned long long litres = strtoull(text, NULL, 10);
  if (text[0] == '0' || litres > LITRES_MAX) {
    ShowWrongEntry();
    return FUEL_FLOW_END;
  }
  g_TranObj.nFuelLitres = (int32_t)litres;
  return 0;
}

// The inquiry's field 62 is the reference the purchase keeps.
void KeepInquiryReference(void) {
  const uint8_t* f = g_TranObj.IsoFields.ucField62;
  int length = (f[0] << 8) | f[1];
  if (length > REF_DIGITS_MAX) length = REF_DIGITS_MAX;
  memset(g_TranObj.szFuelRefNo, 0, sizeof g_TranObj.szFuelRefNo);
  if (length > 0) memcpy(g_TranObj.szFuelRefNo, f + 2, (size_t)length);
}

int FuelBuy(void) {
  if (IsLpg(g_TranObj.nFuelType)) return FUEL_FLOW_END;
  int r = TakeLitres();
  if (r != 0) return r;
  int merchant = 0;
  r = ApplyActiveMerchant(&merchant);
  if (r != 0) return r;

  m_ucRetComm = (uint8_t)g_FlowInquiry();
  if (m_ucRetComm != COMM_DONE) {
    PrintTransReceipt(m_ucRetComm);
    return FUEL_FLOW_END;
  }
  if (!IsResultOk()) {
    DisplayResponse();
    PrintTransReceipt(m_ucRetComm);
    return FUEL_FLOW_END;
  }
  char line[64];
  FlowAmountLine(line, sizeof line);
  if (UiAskYesNo(FUEL_TITLE, "مبلغ سوخت", line, NULL, NULL, 1) != 1) return FUEL_FLOW_END;
  r = FlowPin();
  if (r != 0) return r;
  KeepInquiryReference();
  g_TranObj.TransType = TRANS_PURCHASE;
  g_TranObj.bFuelSale = 1;
  SetResult("01");

  // The purchase itself: journalled and advised by the online procedure.
  int result = FlowRequest(merchant);
  m_ucRetComm = (uint8_t)result;
  if (result == COMM_DONE || result == COMM_NO_REPLY) {
    DisplayResponse();
    PrintTransReceipt(m_ucRetComm);
    if (result == COMM_DONE) MerchantCopy();
  } else {
    bIsRelease = 1;
  }
  return FUEL_FLOW_END;
}

int FuelBalance(void) {
  int merchant = 0;
  int r = ApplyActiveMerchant(&merchant);
  if (r != 0) return r;
  r = FlowPin();
  if (r != 0) return r;
  g_TranObj.TransType = TRANS_BALANCE;
  MarkFuelKind();
  int result = FlowRequest(merchant);
  m_ucRetComm = (uint8_t)result;
  int pad = PadConfigured();
  if (result != COMM_DONE || !IsResultOk()) {
    if (pad) PinpadSendResCode();
    DisplayResponse();
    return FUEL_FLOW_END;
  }
  char litres[24];
  snprintf(litres, sizeof litres, "%.12s", g_TranObj.IsoFields.szAmount);
  if (strspn(litres, "0") == strlen(litres)) {
    UiShowMessage(MSG_ERROR, NULL, "خطا در پردازش", NULL, 1000);
    return FUEL_FLOW_END;
  }
  StripLeadingZeros(litres);
  InsertSeparator(litres, ',', 3, sizeof litres);
  char line[64];
  snprintf(line, sizeof line, " %s لیتر", litres);
  if (pad) PinpadSendBalance();
  if (UiAskYesNo(FUEL_TITLE, "چاپ رسید", line, NULL, NULL, 1) == 1) PrintTransReceipt(m_ucRetComm);
  return FUEL_FLOW_END;
}

int FuelInquiry(void) {
  memset(g_TranObj.szFuelRefNo, 0, sizeof g_TranObj.szFuelRefNo);
  int r = UiGetInput(FUEL_TITLE, "لطفا شماره مرجع را وارد کنید", NULL, 1, 0, 1, REF_DIGITS_MAX, g_TranObj.szFuelRefNo);
  if (r != ENTRY_OK) return r;
  MarkFuelKind();
  g_TranObj.TransType = TRANS_FUEL_INQUIRY;
  m_ucRetComm = (uint8_t)g_FlowInquiry();
  DisplayResponse();
  if (IsResultOk()) {
    PrintTranReceipt();
    WaitForPrintOK();
  } else {
    PrintTransReceipt(m_ucRetComm);
  }
  return FUEL_FLOW_END;
}

int FuelSale(void) {
  ResetPrintState();
  OpenPrinter(0);
  int mode = GetCfgPinpadMode();
  if (mode == 0 || mode == 2) {
    int r = WaitCardSwipeEx(1, CARD_WAIT_SECONDS);
    if (r != 0) return r;
  }
  snprintf(m_szTempTrack2, sizeof m_szTempTrack2, "%s", g_TranObj.IsoFields.szTrack2);
  snprintf(m_szTempPan, sizeof m_szTempPan, "%s", g_TranObj.IsoFields.szPan);
  if (!ChooseFuelAndOperation()) return FUEL_FLOW_END;
  switch (g_TranObj.nFuelOp) {
    case FUEL_OP_PURCHASE: return FuelBuy();
    case FUEL_OP_BALANCE: return FuelBalance();
    default: return FuelInquiry();
  }
}

}  // namespace

const char* GetFuelTypeName(int code) {
  switch (code) {
    case 1: return "بنزین";
    case 2: return "نفت سفید خانوار";
    case 3: return "نفت گاز";
    case 4: return "نفت کوره";
    case 6: return "نفت سفید";
    case 7: return "گاز مایع خانوار";
    case 8: return "گاز مایع";
    default: return "";
  }
}

int DoFuelPurchase(void) {
  int r = FuelSale();
  // The card copies serve the club flows of this card only: none outlives the sale.
  explicit_bzero(m_szTempTrack2, sizeof m_szTempTrack2);
  explicit_bzero(m_szTempPan, sizeof m_szTempPan);
  return r;
}
