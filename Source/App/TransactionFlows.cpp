// The card transactions. Each flow opens the printer, collects what its type
// needs, asks the PIN, runs the online procedure and shows and prints the
// outcome; the steps they share are the functions of this file.
#include "TransactionFlows.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "AmountFormat.h"
#include "AmountPin.h"
#include "Bitmap.h"
#include "CheckDigits.h"
#include "ConfigAccess.h"
#include "Dialogs.h"
#include "InputScreens.h"
#include "MessageScreens.h"
#include "OnlineProc.h"
#include "OptionMenus.h"
#include "PacketExchange.h"
#include "PrinterAccess.h"
#include "QELUIDisplay.h"
#include "RequestBuilders.h"
#include "ResponseScreen.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "Workers.h"
#include "config.h"
#include "keypad.h"
#include "sys.h"

#define Bmp_Display_GetBillId "../images/GetBillId.png"
#define Bmp_Display_GetPaymentId "../images/GetPaymentId.png"
#define Bmp_Display_GetMobile "../images/GetMobile.png"

#define FLOW_END 22
#define MOBILE_REFUSED 253

// Identifiers of bills and payments: 1 to 18 digits; a mobile number 11.
#define BILL_ID_MAX 18
#define MOBILE_LEN 11

// What the pictures of the top-up offer, and the lists' limits: a longer list
// in the configuration is cut to them.
#define VOUCHER_PRODUCTS_MAX 8
#define VOUCHER_CATEGORIES_MAX 8
#define VOUCHER_TEXT_MAX 29
// An amount of the top-up: 1 to 11 significant digits of Rials.
#define VOUCHER_AMOUNT_DIGITS_MAX 11

// Where field 54 of a balance reply carries the balance: after account type,
// amount type, currency code and sign.
#define BALANCE_SKIP 8
#define BALANCE_DIGITS 12

static void DiagLine(const char* text) {
  printf("%s", text);
  fflush(stdout);
}

static void ShowError(int kind, int waitMs) { UiShowMessage(kind, NULL, NULL, NULL, waitMs); }

static int AllZeros(const char* text) {
  for (; *text; ++text)
    if (*text != '0') return 0;
  return 1;
}

static int AllDigits(const char* text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

// The digits of amount without leading zeros, grouped by three with ',', into
// out (size bytes).
static void GroupAmount(const char* amount, char* out, size_t size) {
  snprintf(out, size, "%s", amount);
  StripLeadingZeros(out);
  InsertSeparator(out, ',', 3, size);
}

static int IsApprovedReply(void) {
  if (memcmp(g_TranObj.szResultCode, "00", 2) != 0) return 0;
  DiagLine("res is 00 ");
  const char* mti = g_TranObj.IsoFields.szMsgCode;
  return strcmp(mti, "0210") == 0 || strcmp(mti, "0220") == 0 ? 1 : -1;
}

int FlowOpening(void) {
  char firstPrint[3];
  memset(firstPrint, 0, sizeof firstPrint);
  GetCfgData("TERMINAL.FIRSTPRINT", firstPrint, 2);
  OpenPrinter(firstPrint[0] == '0' ? 1 : 0);
  return firstPrint[0] == '1' ? 1 : 0;
}

int FlowOnlineStep(void) {
  if (GetPin() != 0) return -1;
  UiShowMessage(MSG_SEND_RECEIVE, NULL, NULL, NULL, 0);
  SetCommReqField_5390();
  int r = OnlineCommProcBasic(0, 1);
  printf("ucRet:%d \n", r);
  fflush(stdout);
  return r;
}

void FlowSecondCopy(int switchOn, int result) {
  if (!switchOn) return;
  if (GetCfgSecondPrintFast() != 0)
    sysDelayMs(3000);
  else if (UiAskPrintReceipt(NULL, NULL, NULL) != 1)
    return;
  // The printer and its canvas serve one copy at a time: a customer copy still
  // printing on the receipt worker ends first, and only then does the copy kind
  // change.
  WaitForPrintOK();
  SetCustomerCopy();
  PrintTransReceipt((uint8_t)result);
}

// The customer copy of an approved bill or top-up, printed by the receipt
// printer of the exchange.
static void CustomerCopy(int printFirst, int result) {
  m_ucRetComm = (uint8_t)result;
  if (printFirst) {
    g_TranObj.bRespRecv = 1;
    PrintTranReceipt();
    return;
  }
  kbFlush();
  if (UiShowConfirmPicture(NULL, 1, 4) == 1) PrintTranReceipt();
}

// The outcome of a purchase, bill or top-up exchange; always FLOW_END.
static int FlowOutcome(int result, int purchase, int printFirst, int secondSwitch) {
  if (result == COMM_DONE || result == COMM_LINK_FAILED || result == COMM_NO_REPLY ||
      result == COMM_NO_REPLY_PREFIXED) {
    int approved = IsApprovedReply();
    if (approved == 1) {
      if (purchase)
        PurchaseCustomerCopy(printFirst, (uint8_t)result);
      else
        CustomerCopy(printFirst, result);
      FlowSecondCopy(secondSwitch, result);
    } else if (approved == 0) {
      DisplayResponse();
      if (result == COMM_LINK_FAILED) {
        if (!printFirst) ShowError(MSG_SWIPE_CARD, 60000);
      } else {
        PrintTransReceipt((uint8_t)result);
      }
    }
  }
  WaitForPrintOK();
  return FLOW_END;
}

int DoPurchase(void) {
  int printFirst = FlowOpening();
  g_TranObj.TransType = TRANS_PURCHASE;
  int r = GetAmountSimple();
  if (r == 25) return r;
  if (r != 0) {
    ShowError(MSG_ERROR, 1000);
    return r;
  }
  memset(g_TranObj.szStoreName, 0, sizeof g_TranObj.szStoreName);
  GetCfgData("RECEIPT.HEADER.LN1", g_TranObj.szStoreName, sizeof g_TranObj.szStoreName);
  r = FlowOnlineStep();
  if (r < 0) return FLOW_END;
  return FlowOutcome(r, 1, printFirst, IsSecondPrintOn());
}

int TakeBalanceAmount(char* out) {
  memset(out, '0', BALANCE_DIGITS);
  out[BALANCE_DIGITS] = 0;
  const uint8_t* f = g_TranObj.IsoFields.ucField54;
  int length = (f[0] << 8) | f[1];
  if (!BitmapTestBit(g_TranObj.IsoFields.ucBitMap, 54)) return 0;
  if (length < BALANCE_SKIP + BALANCE_DIGITS) return 0;
  const char* digits = (const char*)f + 2 + BALANCE_SKIP;
  if (!AllDigits(digits, BALANCE_DIGITS)) return 0;
  memcpy(out, digits, BALANCE_DIGITS);
  return 1;
}

int DoBalanceInquiry(void) {
  int printFirst = FlowOpening();
  g_TranObj.bUp50 = 0;
  if (GetPin() != 0) return FLOW_END;
  g_TranObj.TransType = TRANS_BALANCE;
  UiShowMessage(MSG_SEND_RECEIVE, NULL, NULL, NULL, 0);
  SetCommReqField_5390();
  int r = OnlineCommProcBasic(0, 1);
  printf("ucRet:%d \n", r);
  fflush(stdout);
  if (r != COMM_DONE) {
    ShowError(MSG_ERROR_CONNECT, 2000);
    return FLOW_END;
  }
  if (memcmp(g_TranObj.szResultCode, "00", 2) == 0) {
    beep(2580, 300);
    // A reply without a readable balance counts as a balance of zero.
    char* amount = g_TranObj.IsoFields.szAmount;
    TakeBalanceAmount(amount);
    if (AllZeros(amount)) {
      ShowError(MSG_ERROR_GENERAL, 1000);
      return 0;
    }
    char grouped[24];
    GroupAmount(amount, grouped, sizeof grouped);
    if (!printFirst) {
      kbFlush();
      int answer = UiShowConfirmPicture(grouped, 1, 3);
      if (answer != 1) return (uint8_t)answer;
    }
    UiShowMessage(MSG_WAITING_PRINT, NULL, NULL, NULL, 0);
    PrintTransReceipt(0);
    return FLOW_END;
  }
  DisplayResponse();
  if (!printFirst) return FLOW_END;
  UiShowMessage(MSG_WAITING_PRINT, NULL, NULL, NULL, 0);
  PrintTransReceipt((uint8_t)r);
  return FLOW_END;
}

// The picture, then a number of 1 to maxLen digits into buffer (maxLen + 1
// bytes): the entry's result.
static int TakeNumber(const char* picture, int maxLen, char* buffer) {
  memset(buffer, 0, (size_t)maxLen + 1);
  DispPicture(0, 0, 320, 216, picture);
  return UiGetInputLarge(NULL, NULL, NULL, 1, 0, 1, maxLen, buffer);
}

int DoBillPayment(void) {
  int printFirst = FlowOpening();
  g_TranObj.bUp50 = 0;
  char billId[BILL_ID_MAX + 1];
  char payId[BILL_ID_MAX + 1];
  int r = TakeNumber(Bmp_Display_GetBillId, BILL_ID_MAX, billId);
  if (r != 0) return (uint8_t)r;
  if (!CheckBillId(billId)) {
    ShowError(MSG_ERROR_GENERAL, 1000);
    return FLOW_END;
  }
  r = TakeNumber(Bmp_Display_GetPaymentId, BILL_ID_MAX, payId);
  if (r != 0) return (uint8_t)r;
  if (!CheckBillPaymentId(billId, payId)) {
    ShowError(MSG_ERROR_GENERAL, 1000);
    return FLOW_END;
  }
  // A payment identifier too short or too long to carry an amount, or carrying
  // none, is refused like a failed check: no bill is paid for nothing.
  char amount[16];
  if (!BillAmountFromPaymentId(payId, amount) || AllZeros(amount)) {
    ShowError(MSG_ERROR_GENERAL, 1000);
    return FLOW_END;
  }
  char grouped[24];
  GroupAmount(amount, grouped, sizeof grouped);
  int answer = UiShowConfirmPicture(grouped, 1, 1);
  if (answer != 1) return (uint8_t)answer;
  snprintf(g_TranObj.szBillId, sizeof g_TranObj.szBillId, "%s", billId);
  snprintf(g_TranObj.szPaymentId, sizeof g_TranObj.szPaymentId, "%s", payId);
  snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "%012lld", atoll(amount));
  g_TranObj.TransType = TRANS_BILL;
  r = FlowOnlineStep();
  if (r < 0) return FLOW_END;
  return FlowOutcome(r, 0, printFirst, GetCfgSecondPrintBill() != 0);
}

typedef struct VoucherItem {
  char id[VOUCHER_TEXT_MAX + 1];
  char text[VOUCHER_TEXT_MAX + 1];  // product: NAME; category: AMT
} VoucherItem;

// The count under key, cut to 0..max.
static int ReadCount(const char* key, int max) {
  char value[10];
  memset(value, 0, sizeof value);
  GetCfgData(key, value, sizeof value);
  int n = atoi(value);
  if (n < 0) return 0;
  return n > max ? max : n;
}

static void ReadItemText(const char* key, char* out) {
  memset(out, 0, VOUCHER_TEXT_MAX + 1);
  GetCfgData(key, out, VOUCHER_TEXT_MAX + 1);
}

// A top-up amount: 1 to 11 significant digits, nothing else.
static int ValidVoucherAmount(const char* amt) {
  size_t length = strlen(amt);
  if (length == 0 || !AllDigits(amt, (int)length)) return 0;
  while (*amt == '0') ++amt;
  length = strlen(amt);
  return length >= 1 && length <= VOUCHER_AMOUNT_DIGITS_MAX;
}

// The direct top-up's mobile number into szMobileNo: 0, or the flow's result.
static int TakeMobileNumber(void) {
  char mobile[MOBILE_LEN + 1];
  int r = TakeNumber(Bmp_Display_GetMobile, MOBILE_LEN, mobile);
  if (r != 0) return (uint8_t)r;
  if (strlen(mobile) != MOBILE_LEN || strncmp(mobile, "09", 2) != 0) {
    ShowError(MSG_ERROR_GENERAL, 1000);
    return MOBILE_REFUSED;
  }
  snprintf(g_TranObj.szMobileNo, sizeof g_TranObj.szMobileNo, "%s", mobile);
  return 0;
}

// The question configured to be asked before the PIN: 1 to go on.
static int VoucherConfirmed(void) {
  char text[50];
  memset(text, 0, sizeof text);
  if (GetCfgData("TRANSACTION.CONFIRMATIONMSG.VOUCHER", text, sizeof text) < 0) return 1;
  if (strcasecmp(text, "NONE") == 0) return 1;
  return UiAskYesNo("شارژ", text, NULL, "خیر", "بلی", 1) == 1;
}

int DoVoucherPurchase(void) {
  int printFirst = FlowOpening();
  g_TranObj.bUp50 = 0;
  int kind = UiSelectVoucherType(NULL, NULL, NULL);
  if (kind == 1) {
    g_TranObj.nChargeKind = 1;
    g_TranObj.TransType = TRANS_VOUCHER;
  } else if (kind == 0) {
    g_TranObj.TransType = TRANS_TOPUP;
    g_TranObj.nChargeKind = 2;
    int r = TakeMobileNumber();
    if (r != 0) return r;
  } else {
    return FLOW_END;
  }

  VoucherItem products[VOUCHER_PRODUCTS_MAX];
  int productCount = ReadCount("VOUCHER.PRODUCT.COUNT", VOUCHER_PRODUCTS_MAX);
  for (int n = 0; n < productCount; ++n) {
    ReadItemText(ConfigPath("VOUCHER.PRODUCT._%d.ID", n + 1), products[n].id);
    ReadItemText(ConfigPath("VOUCHER.PRODUCT._%d.NAME", n + 1), products[n].text);
  }
  int product = OperatorMenu();
  printf("nIdxVoucherName:%d \n", product);
  fflush(stdout);
  if (product < 1 || product > productCount) return FLOW_END;
  const VoucherItem* chosen = &products[product - 1];
  snprintf(g_TranObj.szProductName, sizeof g_TranObj.szProductName, "%s", chosen->text);
  snprintf(g_TranObj.szProductId, sizeof g_TranObj.szProductId, "%s", chosen->id);

  VoucherItem categories[VOUCHER_CATEGORIES_MAX];
  int categoryCount = ReadCount(ConfigPath("VOUCHER.PRODUCT._%d.CATEGORY.COUNT", product), VOUCHER_CATEGORIES_MAX);
  for (int m = 0; m < categoryCount; ++m) {
    ReadItemText(ConfigPath("VOUCHER.PRODUCT._%d.CATEGORY._%d.ID", product, m + 1), categories[m].id);
    ReadItemText(ConfigPath("VOUCHER.PRODUCT._%d.CATEGORY._%d.AMT", product, m + 1), categories[m].text);
  }
  int category = VoucherAmountMenu();
  if (category < 1 || category > 5 || category > categoryCount) return FLOW_END;
  const VoucherItem* amount = &categories[category - 1];
  // The amount comes from the configuration: one that is not a sum of Rials
  // the request can carry is refused before anything is sent.
  if (!ValidVoucherAmount(amount->text)) {
    ShowError(MSG_ERROR_GENERAL, 1000);
    return FLOW_END;
  }
  long long rials = atoll(amount->text);
  char digits[24];
  snprintf(digits, sizeof digits, "%lld", rials);
  char grouped[24];
  GroupAmount(digits, grouped, sizeof grouped);
  snprintf(g_TranObj.szCategoryId, sizeof g_TranObj.szCategoryId, "%s", amount->id);
  snprintf(g_TranObj.szCategoryText, sizeof g_TranObj.szCategoryText, "%s ریال", grouped);
  g_TranObj.nVoucherCount = 1;
  snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "%012lld", rials);

  if (!VoucherConfirmed()) return FLOW_END;
  int r = FlowOnlineStep();
  if (r < 0) return FLOW_END;
  return FlowOutcome(r, 0, printFirst, IsSecondPrintOn());
}
