// The club screens (see ClubCampaigns.h). They send no request of their own:
// after the PIN each acts on the result code and amount the record holds.
#include <stdio.h>
#include <string.h>

#include "AmountEntries.h"
#include "AmountFormat.h"
#include "AmountPin.h"
#include "ClubCampaigns.h"
#include "ConfigAccess.h"
#include "Dialogs.h"
#include "MessageScreens.h"
#include "PrinterAccess.h"
#include "ResponseScreen.h"
#include "SaleHostChoice.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "TransSuccessScreen.h"
#include "Workers.h"
#include "config.h"
#include "keypad.h"
#include "sys.h"

#define CLUB_REFUSED 22
#define CLUB_BALANCE_TITLE "موجودی کوزمیر"
#define CLUB_PRINT_LINE "چاپ رسید"
#define CLUB_SYSTEM_TITLE "پیغام سیستم"
#define CLUB_ERROR_TEXT "شماره خطا"
#define CLUB_ERROR_MS 2000
#define CLUB_AMOUNT_WRONG "مبلغ ورودی اشتباه است"
#define CLUB_AMOUNT_WRONG_MS 1000
#define CLUB_GO_ON_LINE "آیا فرایند خرید را ادامه می دهید؟"
#define CLUB_FREE_TITLE "مبلغ نهایی بعد از تخفیف"
#define CLUB_FREE_TEXT "رایگان می باشد"
#define CLUB_MERCHANT_COPY_LINE "چاپ رسید پذیرنده"
#define CLUB_SUCCESS_WAIT_MS 60000
#define CLUB_FAST_COPY_MS 3000
#define CLUB_BEEP_HZ 2580
#define CLUB_BEEP_MS 300

namespace {

// TERMINAL.FIRSTPRINT's first character ('\0' when absent).
char FirstPrint(void) {
  char value[3];
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.FIRSTPRINT", value, sizeof value);
  return value[0];
}

// The printer for a receipt of this screen, which follows no exchange: the
// next receipt is the customer's copy.
void PreparePrinter(void) {
  ResetPrintState();
  int mode = FirstPrint() == '0' ? 1 : 0;
  OpenPrinter(mode);
  WaitPrinterReady(mode);
}

// A line 1 .. the campaigns received (never past the table).
int IsCampaignLine(int line) {
  int count = g_TranObj.nCampaignCount;
  if (count > CAMPAIGN_TABLE_SIZE) count = CAMPAIGN_TABLE_SIZE;
  return line >= 1 && line <= count;
}

// The digits of amount without leading zeros ("0" for none), grouped by three.
void GroupAmount(const char* amount, char* out, size_t size) {
  snprintf(out, size, "%s", amount);
  StripLeadingZeros(out);
  InsertSeparator(out, ',', 3, size);
}

int ResultIs00(void) { return memcmp(g_TranObj.szResultCode, "00", 2) == 0; }

// Unit and question title of a campaign's kind.
struct KindTexts {
  char kind;
  const char* unit;
  const char* title;
};
const KindTexts kKinds[] = {
    {'0', "ریال", "مبلغ نهایی بعد از تخفیف"},  {'1', "دلار", "مبلغ نهایی بعد از تخفیف"},
    {'2', "یورو", "مبلغ نهایی بعد از تخفیف"},  {'4', "تعداد", "تعداد نهایی بعد از تخفیف"},
    {'5', "کوپن", "تعداد نهایی بعد از تخفیف"}, {'6', "کیلوگرم", "مقدار نهایی بعد از تخفیف"},
    {'7', "لیتر", "مقدار نهایی بعد از تخفیف"},
};

const KindTexts* TextsOfKind(char kind) {
  for (const KindTexts& k : kKinds)
    if (k.kind == kind) return &k;
  return NULL;
}

// The question before the PIN: 1 to go on.
int AskToGoOn(const char* toPay, char kind) {
  char grouped[24];
  GroupAmount(toPay, grouped, sizeof grouped);
  if (strcmp(grouped, "0") == 0)
    return UiAskYesNo(CLUB_FREE_TITLE, CLUB_FREE_TEXT, CLUB_GO_ON_LINE, "خیر", "بلی", 1) == 1;
  const KindTexts* k = TextsOfKind(kind);
  char text[96];
  snprintf(text, sizeof text, "%s %s می باشد", grouped, k ? k->unit : "");
  return UiAskYesNo(k ? k->title : "", text, CLUB_GO_ON_LINE, "خیر", "بلی", 1) == 1;
}

// The merchant's copy when TERMINAL.SECONDPRINT is on: after 3 s with
// TERMINAL.SECONDPRINTFAST, else on a yes to its question.
void MerchantCopy(void) {
  if (!IsSecondPrintOn()) return;
  if (GetCfgSecondPrintFast() != 0) {
    sysDelayMs(CLUB_FAST_COPY_MS);
  } else if (UiAskPrintReceipt(NULL, CLUB_MERCHANT_COPY_LINE, NULL) != 1) {
    return;
  }
  WaitForPrintOK();
  SetCustomerCopy();
  PrintTranReceipt();
}

}  // namespace

int KuzmirBalance(int line) {
  if (!IsCampaignLine(line)) return CLUB_REFUSED;
  PreparePrinter();
  CopyTempCardToTranObj();
  g_TranObj.nCampaignIdx = line - 1;
  g_TranObj.TransType = TRANS_CLUB_BALANCE;
  g_TranObj.bVasHost = 1;
  int r = GetPin();
  if (r != 0) return r;
  if (!ResultIs00()) {
    if (g_TranObj.szResultCode[0] != '\0') {
      char text[64];
      snprintf(text, sizeof text, "%s%.2s", CLUB_ERROR_TEXT, g_TranObj.szResultCode);
      UiShowMessage(MSG_ERROR, CLUB_SYSTEM_TITLE, text, NULL, CLUB_ERROR_MS);
    }
    return 0;
  }
  beep(CLUB_BEEP_HZ, CLUB_BEEP_MS);
  char grouped[24];
  GroupAmount(g_TranObj.IsoFields.szAmount, grouped, sizeof grouped);
  char text[64];
  snprintf(text, sizeof text, "مبلغ %s ریال", grouped);
  int answer = UiAskYesNo(CLUB_BALANCE_TITLE, CLUB_PRINT_LINE, text, "خیر", "بلی", 1);
  if (answer != 1) return answer;
  PrintTransReceipt(0);
  return 0;
}

int KuzmirPurchase(int line) {
  if (!IsCampaignLine(line)) return CLUB_REFUSED;
  PreparePrinter();
  char firstPrint = FirstPrint();
  g_TranObj.nCampaignIdx = line - 1;
  g_TranObj.TransType = TRANS_CLUB_PURCHASE;
  g_TranObj.bVasHost = 1;
  int r = GetPurchaseAmount(1, 0);
  if (r != 0) {
    if (r != 25) UiShowMessage(MSG_ERROR, NULL, CLUB_AMOUNT_WRONG, NULL, CLUB_AMOUNT_WRONG_MS);
    return r;
  }

  TranObj* t = &g_TranObj;
  char* amount = t->IsoFields.szAmount;
  memset(t->szOrigAmount, 0, sizeof t->szOrigAmount);
  StripZerosCopy(amount, t->szOrigAmount);
  char toPay[13];
  r = ComputeCampaignDiscount(amount, toPay);
  if (r != 0) {
    UiShowMessage(MSG_ERROR, NULL, CLUB_AMOUNT_WRONG, NULL, CLUB_AMOUNT_WRONG_MS);
    return r;
  }
  snprintf(amount, sizeof t->IsoFields.szAmount, "%s", toPay);
  printf("szTranAmt : %s , org:%s \n", amount, t->szOrigAmount);
  fflush(stdout);
  CopyTempCardToTranObj();

  if (!AskToGoOn(toPay, _KuzmirCampaign[line - 1].kind)) return CLUB_REFUSED;
  r = GetPin();
  if (r != 0) return r;

  m_ucRetComm = 0;
  if (firstPrint == '1') PrintTranReceipt();
  int approved = ResultIs00() && strcmp(t->IsoFields.szMsgCode, "0210") == 0;
  if (!approved || firstPrint == '1') DisplayResponse();
  if (!approved) {
    if (firstPrint != '1') PrintTransReceipt(0);
  } else {
    if (firstPrint != '1') {
      ShowTransSuccess();
      kbFlush();
      if (kbGetKeyMs(CLUB_SUCCESS_WAIT_MS) == KEY_BACK) PrintTranReceipt();
    }
    MerchantCopy();
  }
  WaitForPrintOK();
  return 0;
}
