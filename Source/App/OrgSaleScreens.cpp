// The organisation screens that need nothing but lists and entries: the kind of
// a religious payment, a dairy company's purchase data, a freeway toll and a
// guild's payment identifier; and the steps every organisation screen shares.
#include "OrgSaleScreens.h"

#include <stdio.h>
#include <string.h>

#include "FieldExtract.h"
#include "InputScreens.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "OrgSaleSteps.h"
#include "TranObj.h"
#include "config.h"

#define AMOUNT_DIGITS 12
#define TID_MAX 10          // characters of the terminal identifier in a religious identifier
#define DAIRY_DIGITS 24     // each of the dairy purchase's three codes
#define TOLL_DATA_SIZE 600  // SALE_ALGORITHM.DATA1 of the toll classes
#define GUILD_DATA_SIZE 50  // SALE_ALGORITHM.DATA1 of the guild identifiers
#define DAIRY_TITLE "خرید کاله"
#define DAIRY_ERROR_TITLE "شناسه خرید کاله"
#define PROCESS_ERROR "خطا در پردازش"
#define ERROR_MS 1000

int OrgListChoice(const char* title, const char* const* items, int count, int* last) {
  int chosen = ListSelectMenu(title, NULL, items, count, last != NULL ? *last : 1, 1, 1);
  if (chosen >= 1 && chosen <= count && last != NULL) *last = chosen;
  return chosen >= 1 && chosen <= count ? chosen : -1;
}

int OrgEntry(const char* title, const char* line, int minLen, int maxLen, char* text) {
  memset(text, 0, (size_t)maxLen + 1);
  return UiGetInput(title, line, NULL, 0, 0, minLen, maxLen, text);
}

int StoreOrgAmount(const char* text) {
  if (text == NULL) return 0;
  size_t len = strnlen(text, AMOUNT_DIGITS + 1);
  if (len < 1 || len > AMOUNT_DIGITS) return 0;
  for (size_t i = 0; i < len; i++)
    if (text[i] < '0' || text[i] > '9') return 0;
  char* amount = g_TranObj.IsoFields.szAmount;
  memset(amount, '0', AMOUNT_DIGITS);
  memcpy(amount + AMOUNT_DIGITS - len, text, len);
  amount[AMOUNT_DIGITS] = 0;
  return 1;
}

int GetReligiousPaymentSaleId(void) {
  static const char* const kFitrah[] = {"فطریه عام", "فطریه سادات"};
  static const char* const kKaffarah[] = {"کفاره عمد", "کفاره غیرعمد"};
  int merchant = g_TranObj.nMerchantIndex;
  int line = 1;
  if (merchant == 1) line = OrgListChoice("فطریه", kFitrah, 2, NULL);
  if (merchant == 2) line = OrgListChoice("کفاره", kKaffarah, 2, NULL);
  // Leaving the list gives no identifier: the sale does not go on.
  if (line < 1) return 0;
  char tid[TID_MAX + 1];
  memset(tid, 0, sizeof tid);
  GetCfgData("ACQS._1.HOST.TID", tid, sizeof tid);
  snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%d000%s%d", merchant, tid, line);
  return 1;
}

int GetDairyPurchaseData(void) {
  static const char* const kLines[] = {"لطفا کد مشتری را وارد کنید", "شماره فاکتور را وارد کنید",
                                       "کد تحویل دهنده را وارد کنید"};
  char codes[3][DAIRY_DIGITS + 1];
  for (int i = 0; i < 3; i++) {
    if (OrgEntry(DAIRY_TITLE, kLines[i], 1, DAIRY_DIGITS, codes[i]) != ENTRY_OK) {
      UiShowMessage(MSG_ERROR, DAIRY_ERROR_TITLE, PROCESS_ERROR, NULL, ERROR_MS);
      return 0;
    }
  }
  snprintf(g_TranObj.szOrgSaleData, sizeof g_TranObj.szOrgSaleData, "%s|%s|%s", codes[0], codes[1], codes[2]);
  return 1;
}

int GetFreewayTollAmount(void) {
  static const char* const kClasses[] = {"سواری", "وانت", "اتوبوس"};
  static int last = 1;
  char data[TOLL_DATA_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  int line = OrgListChoice("عوارض آزاد راه", kClasses, 3, &last);
  if (line < 1) return 0;
  // The class's toll as configured; anything but 1 to 12 digits is no amount.
  char amount[AMOUNT_DIGITS + 2];
  if (GetStarField(data, line - 1, amount, sizeof amount) == NULL) return 0;
  return StoreOrgAmount(amount);
}

int SelectGuildPaymentId(void) {
  static const char* const kKinds[] = {"شناسه پرداخت اتاق اصناف", "شناسه پرداخت بازرسی اصناف"};
  static int last = 1;
  char data[GUILD_DATA_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  int line = OrgListChoice("نوع  شناسه را انتخاب کنید؟", kKinds, 2, &last);
  if (line < 1) return 0;
  // A kind the organisation data holds no identifier for gives no sale.
  char id[GUILD_DATA_SIZE];
  if (GetStarField(data, line - 1, id, sizeof id) == NULL || id[0] == 0) return 0;
  snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%s", id);
  return 1;
}
