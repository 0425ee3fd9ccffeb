// The club screens (see ClubCampaigns.h). They send no request of their own:
// after the PIN each acts on the result code and amount the record holds.
#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "AmountPin.h"
#include "ClubCampaigns.h"
#include "ConfigAccess.h"
#include "Dialogs.h"
#include "MessageScreens.h"
#include "PrinterAccess.h"
#include "SaleHostChoice.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "config.h"
#include "keypad.h"

#define CLUB_REFUSED 22
#define CLUB_BALANCE_TITLE "موجودی کوزمیر"
#define CLUB_PRINT_LINE "چاپ رسید"
#define CLUB_SYSTEM_TITLE "پیغام سیستم"
#define CLUB_ERROR_TEXT "شماره خطا"
#define CLUB_ERROR_MS 2000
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
