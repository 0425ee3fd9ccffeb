// The sale by identifier. One table, indexed by the algorithm number, says for
// each number what is asked or built and which checks and organisation screens
// it calls; the dispatcher only looks the number up.
#include "SaleDispatcher.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "AmountEntries.h"
#include "Calendar.h"
#include "FieldExtract.h"
#include "InputScreens.h"
#include "MessageScreens.h"
#include "OrgSaleScreens.h"
#include "SaleConfig.h"
#include "SaleHostChoice.h"
#include "SaleIdChecks.h"
#include "SaleTypes.h"
#include "TranObj.h"
#include "Utf8Cut.h"
#include "config.h"

#define SALE_TITLE "شناسه خرید"
#define SALE_PROMPT "لطفا شناسه را وارد کنید"
#define NATIONAL_CODE_PROMPT "لطفا کد ملی را وارد کنید"
#define BILL_LINE "شناسه قبض"
#define PAYMENT_LINE "شناسه پرداخت"
#define BILL_SALE_ID_LINE "شناسه را وارد کنید"
#define WRONG_ID_TITLE "پیغام سیستم"
#define WRONG_ID_TEXT "شناسه وارد شده اشتباه است"

#define HIGHEST_ALGORITHM 56
#define ENTRY_SIZE 35          // every entry of the dispatcher types into this many bytes
#define DATA1_SIZE 50          // SALE_ALGORITHM.DATA1 as a fixed identifier
#define BILL_DATA_SIZE 150     // SALE_ALGORITHM.DATA1 of a bill sale, '$'-separated fields
#define FIXED_SALE_IDS 15      // SALE_ID._1 .. SALE_ID._15
#define FIXED_NAME_SIZE 30     // SALE_ID._n.NAME
#define MARKET_NAME_MAX 45     // bytes of the market name taken for market modes 3 and 4
#define AMOUNT_DIGITS 12       // field 4
#define AMOUNT_SIGNIFICANT 11  // an amount never has more significant digits
#define PAYMENT_AMOUNT_FROM 7  // the amount starts at the 8th character of a payment identifier
#define WRONG_ID_MS 2000

// The texts one run of the dispatcher works on.
typedef struct SaleIdWork {
  char szEntry[ENTRY_SIZE];    // an identifier as typed
  char szBill[ENTRY_SIZE];     // a bill sale's bill identifier
  char szPayment[ENTRY_SIZE];  // a bill sale's payment identifier
} SaleIdWork;

// A check or organisation screen an algorithm calls: 1 to go on, 0 to refuse.
typedef int (*SaleCall)(SaleIdWork* work);
// The check of an identifier typed into szSaleId, given szSaleId itself (some
// checks pad it in place): 1 valid, 0 refused.
typedef int (*SaleIdCheck)(char* saleId);

typedef struct SaleAlgorithm SaleAlgorithm;
// How an algorithm obtains its identifier; the result of the whole algorithm.
typedef int (*SaleWay)(const SaleAlgorithm* alg, SaleIdWork* work);

struct SaleAlgorithm {
  SaleWay way;
  uint8_t vasHost;        // 1: bVasHost := 1 before anything else
  int8_t minLen, maxLen;  // the length limits of the identifier's entry
  const char* prompt;     // the entry's prompt line
  SaleIdCheck idCheck;    // the check of the identifier typed into szSaleId (none: 1)
  SaleCall check;         // the organisation's screen, a fixed identifier's or a bill identifier's check
  SaleCall payCheck;      // a bill sale's payment identifier check
  SaleCall idsGroup1;     // bill kind 1: request identifiers of DATA1 group 1 (bill "..262...")
  SaleCall idsGroup2;     // bill kind 1: request identifiers of DATA1 group 2 (bill "..462...")
  SaleCall amount;        // bill kind 2: the purchase amount entry (1 when the amount is stored)
};

// Copies at most max characters of src (and a terminator) into dst of size bytes.
static void CopyCut(char* dst, size_t size, const char* src, size_t max) {
  size_t len = strnlen(src, size - 1);
  if (len > max) len = max;
  memcpy(dst, src, len);
  dst[len] = 0;
}

static void SetSaleId(const char* text) {
  CopyCut(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, text, sizeof g_TranObj.szSaleId - 1);
}

// Bill kind 1's request identifiers: TID and MID of SALE_ALGORITHM.DATA1 group 1
// or group 2.
static int IdsOfGroup1(SaleIdWork*) {
  SetAlgDataIdsGroup1();
  return 1;
}
static int IdsOfGroup2(SaleIdWork*) {
  SetAlgDataIdsGroup2();
  return 1;
}

// One digits-only entry under the sale title, starting empty; 1 when accepted.
static int AskText(const char* line, int minLen, int maxLen, char* text) {
  memset(text, 0, ENTRY_SIZE);
  return UiGetInput(SALE_TITLE, line, NULL, 0, 0, minLen, maxLen, text) == ENTRY_OK ? 1 : 0;
}

static int WayNothing(const SaleAlgorithm*, SaleIdWork*) { return 1; }

// The identifier as typed goes to szSaleId, then through its check (none: 1).
static int WayEntry(const SaleAlgorithm* alg, SaleIdWork* w) {
  if (!AskText(alg->prompt, alg->minLen, alg->maxLen, w->szEntry)) return 0;
  SetSaleId(w->szEntry);
  return alg->idCheck != NULL ? alg->idCheck(g_TranObj.szSaleId) : 1;
}

// The organisation code of the identifiers checked against it, from the setting
// SALE_ALGORITHM.ALG29_ORGID: 10 digits, else nothing to check against.
#define ORG_ID_DIGITS 10
static int ReadAlg29OrgId(char* orgId) {
  char text[ORG_ID_DIGITS + 2];
  memset(text, 0, sizeof text);
  if (GetCfgData("SALE_ALGORITHM.ALG29_ORGID", text, sizeof text) != ORG_ID_DIGITS) return 0;
  for (int i = 0; i < ORG_ID_DIGITS; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  memcpy(orgId, text, ORG_ID_DIGITS + 1);
  return 1;
}

// An identifier of the organisation whose code is provisioned: checked against
// that code and the amount, then its validity date. Without the code nothing is
// asked. The code is not written anywhere.
static int WayOrgIdEntry(const SaleAlgorithm* alg, SaleIdWork* w) {
  char orgId[ORG_ID_DIGITS + 1];
  if (!ReadAlg29OrgId(orgId) || !AskText(alg->prompt, alg->minLen, alg->maxLen, w->szEntry)) return 0;
  SetSaleId(w->szEntry);
  return CheckSaleIdAlg1Data(g_TranObj.szSaleId, orgId) && IsSaleIdStillValid(g_TranObj.szSaleId) ? 1 : 0;
}

// The checks of the identifier typed into szSaleId that take more than the text.
static int CheckNationalCode(char* saleId) { return IsNationalCodeValid(saleId); }
static int CheckInFixedList(char* saleId) { return IsSaleIdInFixedList(saleId); }
// The prime-weight check, then the last day of validity against today's day of
// the Persian year (whatever the year).
static int CheckAlg32Dated(char* saleId) {
  return CheckSaleIdAlg32(saleId) && SaleIdDayOfYear(saleId) >= TodayPersianDayOfYear() ? 1 : 0;
}

// A fixed identifier's check: its name against its account.
static int CheckFixedIdAccount(SaleIdWork*) { return CheckSaleIdAlg53(g_TranObj.szSaleId, g_TranObj.szSaleAccount); }
// The bill identifier typed (algorithm 51).
static int CheckBill51(SaleIdWork* w) { return CheckBillIdAlg51(w->szEntry); }
// The bill sale's bill and payment identifiers, by bill kind.
static int CheckBill38(SaleIdWork* w) { return CheckBillIdAlg38(w->szBill); }
static int CheckPay38(SaleIdWork* w) { return CheckPayIdAlg38(w->szPayment, w->szBill); }
static int CheckBill54(SaleIdWork* w) { return CheckBillIdAlg54(w->szBill); }
static int CheckPay54(SaleIdWork* w) { return CheckPayIdAlg54(w->szPayment, w->szBill); }

// Bill kind 2's amount as the customer types it: 1 once stored; a cancelled,
// refused or unconfirmed amount refuses the sale.
static int PurchaseAmountTyped(SaleIdWork*) { return GetPurchaseAmount(1, 0) == 0 ? 1 : 0; }

// A bill identifier that reaches szSaleId only once its check passed.
static int WayCheckedEntry(const SaleAlgorithm* alg, SaleIdWork* w) {
  if (!AskText(alg->prompt, alg->minLen, alg->maxLen, w->szEntry) || !alg->check(w)) return 0;
  SetSaleId(w->szEntry);
  return 1;
}

// The organisation's own screen gives the identifier and the result.
static int WayCall(const SaleAlgorithm* alg, SaleIdWork* w) { return alg->check(w); }

// SALE_ALGORITHM.DATA1 is the identifier.
static int WayData1(const SaleAlgorithm*, SaleIdWork*) {
  char len[8];
  memset(len, 0, sizeof len);
  GetCfgData("SALE_ALGORITHM.LENDATA1", len, sizeof len);
  printf("len :%d \n", atoi(len) + 1);
  memset(g_TranObj.szSaleId, 0, sizeof g_TranObj.szSaleId);
  GetCfgData("SALE_ALGORITHM.DATA1", g_TranObj.szSaleId, sizeof g_TranObj.szSaleId);
  printf("szFixSaleID :%s \n", g_TranObj.szSaleId);
  return 1;
}

// The acquirer's terminal identifier is the identifier.
static int WayTerminalId(const SaleAlgorithm*, SaleIdWork*) {
  memset(g_TranObj.szSaleId, 0, sizeof g_TranObj.szSaleId);
  GetCfgData("ACQS._1.HOST.TID", g_TranObj.szSaleId, sizeof g_TranObj.szSaleId);
  return 1;
}

// A fixed identifier in SALE_ALGORITHM.DATA1 when there is one (marked fixed),
// else the customer's.
static int WayFixedOrEntry(const SaleAlgorithm* alg, SaleIdWork* w) {
  char data[DATA1_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  if (data[0] == 0) return WayEntry(alg, w);
  SetSaleId(data);
  printf("szFixSaleID :%s \n", g_TranObj.szSaleId);
  g_TranObj.bFixedSaleId = 1;
  return 1;
}

// By the market mode: the market's name for modes 3 and 4, the customer's
// identifier for mode 5, nothing otherwise.
static int WayMarket(const SaleAlgorithm* alg, SaleIdWork* w) {
  int mode = GetMarketMode();
  if (mode == 5) return WayEntry(alg, w);
  if (mode == 3 || mode == 4) {
    CopyCut(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, g_TranObj.szMarketName, sizeof g_TranObj.szSaleId - 1);
    // A Farsi name is cut between characters, never inside one.
    Utf8CutToFit(g_TranObj.szSaleId, MARKET_NAME_MAX);
  }
  return 1;
}

// The market's name, as a fixed identifier.
static int WayMarketName(const SaleAlgorithm*, SaleIdWork*) {
  CopyCut(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, g_TranObj.szMarketName, sizeof g_TranObj.szMarketName);
  g_TranObj.bFixedSaleId = 1;
  return 1;
}

// The number of one of the fixed identifiers SALE_ID._1 to _15, asked again until
// it names one; its name and account then go through the check.
static int WayFixedList(const SaleAlgorithm* alg, SaleIdWork* w) {
  int n;
  for (;;) {
    if (!AskText(alg->prompt, alg->minLen, alg->maxLen, w->szEntry)) return 0;
    n = atoi(w->szEntry);
    if (n >= 1 && n <= FIXED_SALE_IDS) break;
    UiShowMessage(MSG_WARNING, WRONG_ID_TITLE, WRONG_ID_TEXT, NULL, WRONG_ID_MS);
  }
  memset(g_TranObj.szSaleId, 0, sizeof g_TranObj.szSaleId);
  GetCfgData(ConfigPath("SALE_ID._%d.NAME", n), g_TranObj.szSaleId, FIXED_NAME_SIZE);
  memset(g_TranObj.szSaleAccount, 0, sizeof g_TranObj.szSaleAccount);
  GetCfgData(ConfigPath("SALE_ID._%d.ACCOUNT", n), g_TranObj.szSaleAccount, sizeof g_TranObj.szSaleAccount);
  return alg->check(w);
}

int SetSaleAmountFromPayId(const char* payment, int withThousands) {
  if (strnlen(payment, PAYMENT_AMOUNT_FROM + 1) <= PAYMENT_AMOUNT_FROM) return 0;
  const char* tail = payment + PAYMENT_AMOUNT_FROM;
  for (const char* p = tail; *p != 0; ++p)
    if (*p < '0' || *p > '9') return 0;
  while (*tail == '0') ++tail;
  size_t len = strlen(tail);
  size_t digits = len + (withThousands && len > 0 ? 3 : 0);
  if (digits > AMOUNT_SIGNIFICANT) return 0;
  char* amount = g_TranObj.IsoFields.szAmount;
  memset(amount, '0', AMOUNT_DIGITS);
  memcpy(amount + AMOUNT_DIGITS - digits, tail, len);
  amount[AMOUNT_DIGITS] = 0;
  return 1;
}

static int AskBill(int minLen, int maxLen, SaleIdWork* w) { return AskText(BILL_LINE, minLen, maxLen, w->szBill); }

static int AskPayment(int minLen, int maxLen, SaleIdWork* w) {
  return AskText(PAYMENT_LINE, minLen, maxLen, w->szPayment);
}

// "KKK|bill$payment|", KKK the bill kind; the entries take at most 18 digits each.
static void SetBillSaleId(const char* kind, const SaleIdWork* w) {
  snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "%.3s|%.18s$%.18s|", kind, w->szBill, w->szPayment);
}

// Kind 1: the bill's characters 3-5 choose the request identifiers.
static int BillKind1(const SaleAlgorithm* alg, SaleIdWork* w) {
  if (!AskBill(18, 18, w) || !AskPayment(1, 18, w)) return 0;
  SaleCall ids = NULL;
  if (memcmp(w->szBill + 2, "262", 3) == 0) ids = alg->idsGroup1;
  if (memcmp(w->szBill + 2, "462", 3) == 0) ids = alg->idsGroup2;
  if (ids == NULL || !ids(w) || !SetSaleAmountFromPayId(w->szPayment, 1)) return 0;
  SetBillSaleId("001", w);
  return 1;
}

// Kind 2: one identifier, then the amount as the customer types it.
static int BillKind2(const SaleAlgorithm* alg, SaleIdWork* w) {
  if (!AskText(BILL_SALE_ID_LINE, 1, 18, w->szEntry) || !alg->amount(w)) return 0;
  snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "002|%.18s|", w->szEntry);
  return 1;
}

// Kind 3: checked bill and payment identifiers; the payment identifier's
// characters 4-7 are the last day of validity, counted from 1387/01/01.
static int BillKind3(const SaleAlgorithm* alg, SaleIdWork* w) {
  if (!AskBill(7, 18, w) || !alg->check(w) || !AskPayment(7, 18, w) || !alg->payCheck(w)) return 0;
  if (!SetSaleAmountFromPayId(w->szPayment, 0)) return 0;
  char lastDay[5];
  CopyCut(lastDay, sizeof lastDay, w->szPayment + 3, 4);
  JalaliDate today = PersianDateToday();
  if (atoi(lastDay) < PersianDayNumber(today.year, today.month, today.day)) return 0;
  SetBillSaleId("003", w);
  printf("saipa:%s \n", g_TranObj.szSaleId);
  return 1;
}

// Kinds 4 and 5: unchecked identifiers; kind 5's amount is in thousands.
static int BillKindUnchecked(int kind, SaleIdWork* w) {
  if (!AskBill(13, 18, w) || !AskPayment(1, 15, w) || !SetSaleAmountFromPayId(w->szPayment, kind == 5)) return 0;
  SetBillSaleId(kind == 5 ? "005" : "004", w);
  if (kind == 5) printf("modiran:%s \n", g_TranObj.szSaleId);
  return 1;
}

// A bill sale of the kind that field 0 of SALE_ALGORITHM.DATA1 names.
static int WayBillByKind(const SaleAlgorithm* alg, SaleIdWork* w) {
  char data[BILL_DATA_SIZE], kind[8];
  memset(data, 0, sizeof data);
  memset(kind, 0, sizeof kind);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  GetDollarField(data, 0, kind, sizeof kind);
  switch (atoi(kind)) {
    case 1: return BillKind1(alg, w);
    case 2: return BillKind2(alg, w);
    case 3: return BillKind3(alg, w);
    case 4:
    case 5: return BillKindUnchecked(atoi(kind), w);
    default: return 0;
  }
}

// The bill sale of the second bill kind: checked bill and payment identifiers,
// the amount in thousands.
static int WayBill54(const SaleAlgorithm* alg, SaleIdWork* w) {
  g_TranObj.bPayIdAlg54 = 1;
  if (!AskBill(7, 18, w) || !alg->check(w) || !AskPayment(8, 18, w) || !alg->payCheck(w)) return 0;
  if (!SetSaleAmountFromPayId(w->szPayment, 1)) return 0;
  SetBillSaleId("003", w);
  printf("shams:%s \n", g_TranObj.szSaleId);
  return 1;
}

// Rows of the table.
static constexpr SaleAlgorithm Row(SaleWay way, int vasHost, int minLen, int maxLen, const char* prompt,
                                   SaleIdCheck idCheck, SaleCall check, SaleCall payCheck, SaleCall idsGroup1,
                                   SaleCall idsGroup2, SaleCall amount) {
  return SaleAlgorithm{way,   (uint8_t)vasHost, (int8_t)minLen, (int8_t)maxLen, prompt, idCheck,
                       check, payCheck,         idsGroup1,      idsGroup2,      amount};
}
// A number that needs no identifier.
static constexpr SaleAlgorithm Unused() { return Row(WayNothing, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL); }
// An identifier of 1 to maxLen digits, then its check (none: 1).
static constexpr SaleAlgorithm Entry(int maxLen, SaleIdCheck check, const char* prompt = SALE_PROMPT, int vasHost = 0) {
  return Row(WayEntry, vasHost, 1, maxLen, prompt, check, NULL, NULL, NULL, NULL, NULL);
}
// An identifier built without an entry, or on an entry of its own.
static constexpr SaleAlgorithm Built(SaleWay way, int minLen = 0, int maxLen = 0, SaleCall check = NULL) {
  return Row(way, 0, minLen, maxLen, SALE_PROMPT, NULL, check, NULL, NULL, NULL, NULL);
}
// An organisation's screen.
static constexpr SaleAlgorithm Screen(SaleCall screen, int vasHost = 0) {
  return Row(WayCall, vasHost, 0, 0, NULL, NULL, screen, NULL, NULL, NULL, NULL);
}
// A bill sale: the bill and payment identifiers' checks.
static constexpr SaleAlgorithm Bill(SaleWay way, SaleCall billCheck, SaleCall payCheck, SaleCall amount = NULL) {
  return Row(way, 1, 0, 0, NULL, NULL, billCheck, payCheck, IdsOfGroup1, IdsOfGroup2, amount);
}

static const SaleAlgorithm kSaleAlgorithms[HIGHEST_ALGORITHM + 1] = {
    /* 0 */ Entry(30, NULL),
    /* 1 */ Entry(17, CheckSaleIdAlg1),
    /* 2 */ Entry(11, CheckSaleIdAlg2),
    /* 3 */ Entry(18, CheckSaleIdAlg3),
    /* 4 */ Entry(11, CheckSaleIdAlg4),
    /* 5 */ Entry(17, CheckSaleIdAlg5),
    /* 6 */ Entry(9, CheckSaleIdAlg6),
    /* 7 */ Entry(15, CheckSaleIdAlg7),
    /* 8 */ Built(WayData1),
    /* 9 */ Built(WayTerminalId),
    /* 10 */ Entry(10, CheckSaleIdAlg10),
    /* 11 */ Entry(13, CheckSaleIdAlg11),
    /* 12 */ Entry(17, CheckSaleIdAlg12),
    /* 13 */ Unused(),
    /* 14 */ Unused(),
    /* 15 */ Unused(),
    /* 16 */ Unused(),
    /* 17 */ Entry(8, CheckSaleIdAlg17),
    /* 18 */ Entry(10, CheckNationalCode, NATIONAL_CODE_PROMPT),
    /* 19 */ Unused(),
    /* 20 */ Unused(),
    /* 21 */ Unused(),
    /* 22 */ Screen([](SaleIdWork*) { return LoadMultiMerchantSaleIds(); }),
    /* 23 */ Unused(),
    /* 24 */ Unused(),
    /* 25 */ Entry(8, CheckInFixedList),
    /* 26 */ Screen([](SaleIdWork*) { return SelectGuildPaymentId(); }),
    /* 27 */ Unused(),
    /* 28 */ Entry(19, CheckSaleIdAlg28),
    /* 29 */ Row(WayOrgIdEntry, 0, 1, 17, SALE_PROMPT, NULL, NULL, NULL, NULL, NULL, NULL),
    /* 30 */ Unused(),
    /* 31 */ Entry(17, CheckSaleIdAlg31),
    /* 32 */ Entry(17, CheckAlg32Dated),
    /* 33 */ Entry(12, CheckSaleIdAlg33),
    /* 34 */ Unused(),
    /* 35 */ Entry(15, CheckSaleIdAlg35),
    /* 36 */ Entry(30, NULL),
    /* 37 */ Entry(17, CheckSaleIdAlg37),
    /* 38 */ Bill(WayBillByKind, CheckBill38, CheckPay38, PurchaseAmountTyped),
    /* 39 */ Entry(17, CheckSaleIdAlg39, SALE_PROMPT, 1),
    /* 40 */ Unused(),
    /* 41 */ Screen([](SaleIdWork*) { return GetDairyPurchaseData(); }, 1),
    /* 42 */ Entry(17, CheckSaleIdAlg42),
    /* 43 */ Unused(),
    /* 44 */ Entry(10, CheckSaleIdAlg44),
    /* 45 */ Screen([](SaleIdWork*) { return GetReligiousPaymentSaleId(); }),
    /* 46 */ Built(WayFixedOrEntry, 1, 30),
    /* 47 */ Entry(30, NULL),
    /* 48 */ Built(WayMarket, 1, 30),
    /* 49 */ Unused(),
    /* 50 */ Entry(30, NULL),
    /* 51 */ Row(WayCheckedEntry, 0, 10, 10, BILL_LINE, NULL, CheckBill51, NULL, NULL, NULL, NULL),
    /* 52 */ Entry(19, CheckSaleIdAlg28),
    /* 53 */ Built(WayFixedList, 1, 2, CheckFixedIdAccount),
    /* 54 */ Bill(WayBill54, CheckBill54, CheckPay54),
    /* 55 */ Unused(),
    /* 56 */ Built(WayMarketName),
};

int GetSaleIdByAlgorithm(void) {
  int nId = GetSaleAlgorithmNo();
  printf("nID:%d \n", nId);
  // A number the table does not hold (above 56, or negative) needs nothing.
  if (nId < 0 || nId > HIGHEST_ALGORITHM) return 1;
  const SaleAlgorithm* alg = &kSaleAlgorithms[nId];
  if (alg->vasHost) g_TranObj.bVasHost = 1;
  SaleIdWork work;
  memset(&work, 0, sizeof work);
  return alg->way(alg, &work);
}
