// Report drivers: the questions of a report (merchant, shift, date range), the
// walk of the journal with its filters and totals, and the printouts in order.
#include "ReportDrivers.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Calendar.h"
#include "ConfigAccess.h"
#include "InputScreens.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "ReportLayouts.h"
#include "ReportMerchant.h"
#include "SaleTypes.h"
#include "TranObj.h"
#include "config.h"

#define DATE_KEY_SIZE 9    // "%4.4d%2.2d%2.2d"
#define DATE_TEXT_SIZE 24  // "%d/%d/%d"
#define SHIFT_ENTRY_MAX 5

// What a driver asked and how it filters the records.
typedef struct ReportQuery {
  int byTerminal;           // only records of m_szTerminal ...
  int withVoucherTerminal;  // ... or of VOUCHER.HOST.TID
  char voucherTid[11];      //
  int byShift;              // only records of shiftNo
  int shiftNo;              //
  char shiftText[16];       // the shift printed ("" without the filter)
  char startKey[16];        // range limits, compared over 8 characters
  char endKey[16];          //
  char startText[DATE_TEXT_SIZE];
  char endText[DATE_TEXT_SIZE];
  int refundMode;  // SALE_TYPE.STATUS 1
} ReportQuery;

// ---------------------------------------------------------------------------
// Amounts

// The amount text of a record field (at most size - 1 bytes) as a number of
// Rials: 64-bit, a text that is no number counts 0, an impossible one saturates.
static int64_t ParseAmount(const char* field, size_t size) {
  char text[64];
  size_t n = size < sizeof text ? size : sizeof text;
  memcpy(text, field, n - 1);
  text[n - 1] = 0;
  long long value = strtoll(text, NULL, 10);
  return value > 0 ? (int64_t)value : 0;
}

static void AddAmount(int64_t* sum, int64_t amount) {
  if (__builtin_add_overflow(*sum, amount, sum)) *sum = INT64_MAX;
}

// The amount a purchase adds: the net amount of a shared (tashim) purchase, else
// field 4.
static int64_t PurchaseAmount(const TranObj* t) {
  if (t->bTashim) return ParseAmount(t->szNetAmount, sizeof t->szNetAmount);
  return ParseAmount(t->IsoFields.szAmount, sizeof t->IsoFields.szAmount);
}

static int64_t FieldAmount(const TranObj* t) {
  return ParseAmount(t->IsoFields.szAmount, sizeof t->IsoFields.szAmount);
}

static int IsPurchase(int type) { return type == TRANS_PURCHASE || type == TRANS_CLUB_PURCHASE; }
static int IsBill(int type) { return type == TRANS_BILL || type == TRANS_BILL_CHOSEN; }
static int IsCharge(int type) { return type == TRANS_VOUCHER || type == TRANS_TOPUP; }

// Adds a record to the totals of the summaries: purchases (refunds in refund
// mode), bills and charges. 0 for a type outside these, which ends the scan.
static int AddToTotals(ReportTotals* totals, const TranObj* t, int refundMode) {
  int type = t->TransType;
  if (IsPurchase(type)) {
    if (refundMode && t->bRefund) {
      totals->refundCount++;
      AddAmount(&totals->refundSum, FieldAmount(t));
    } else {
      totals->purchaseCount++;
      AddAmount(&totals->purchaseSum, PurchaseAmount(t));
    }
  } else if (IsBill(type)) {
    totals->billCount++;
    AddAmount(&totals->billSum, FieldAmount(t));
  } else if (IsCharge(type)) {
    totals->chargeCount++;
    AddAmount(&totals->chargeSum, FieldAmount(t));
  } else {
    return 0;
  }
  return 1;
}

static int Counted(const ReportTotals* t) {
  return t->purchaseCount + t->chargeCount + t->billCount + t->refundCount > 0;
}

// ---------------------------------------------------------------------------
// Questions

static void SetReportName(const char* title) {
  memset(m_szNameOfReport, 0, sizeof m_szNameOfReport);
  snprintf(m_szNameOfReport, sizeof m_szNameOfReport, "%s", title);
}

static int JournalIsEmpty(void) { return Journal_GetCount(JOURNAL_TRANSACTION) <= 0; }

static void ShowEmptyReport(void) { UiShowMessage(MSG_ERROR_FOUND, NULL, NULL, NULL, 1000); }

static void SetMainTerminal(void) {
  memset(m_szTerminal, 0, sizeof m_szTerminal);
  GetCfgData("ACQS._1.HOST.TID", m_szTerminal, sizeof m_szTerminal);
}

// With several merchants: the merchant choice, whose records alone then count
// (withVoucher: also those of VOUCHER.HOST.TID). 0 when the choice was cancelled.
static int AskMerchant(ReportQuery* q, int withVoucher) {
  if (!IsMultiMerchantOn()) return 1;
  if (SelectReportMerchant() != 0) return 0;
  q->byTerminal = 1;
  if (withVoucher) {
    q->withVoucherTerminal = 1;
    GetCfgData("VOUCHER.HOST.TID", q->voucherTid, sizeof q->voucherTid);
  }
  return 1;
}

// With shifts on: the shift number, prefilled with SHIFT.NO. Accepted, only that
// shift counts; cancelled or timed out, every shift does.
static void AskShift(ReportQuery* q) {
  if (GetShiftStatus() == 0) return;
  char entry[SHIFT_ENTRY_MAX + 1];
  snprintf(entry, sizeof entry, "%d", GetShiftNo());
  if (UiGetInput(m_szNameOfReport, "شماره شیفت", NULL, 1, 0, 1, SHIFT_ENTRY_MAX, entry) != ENTRY_OK) return;
  q->byShift = 1;
  q->shiftNo = atoi(entry);
  snprintf(q->shiftText, sizeof q->shiftText, "%d", q->shiftNo);
}

// One date of the range, prefilled with today: its key and print texts. 0 when
// the entry was not accepted.
static int AskDate(const char* title, const char* shown, char* key, char* text) {
  char day[3], month[3], year[5];
  GetTodayJalali(day, month, year);
  char digits[9];
  snprintf(digits, sizeof digits, "%s%s%s", year, month, day);
  char y[5] = {0}, m[3] = {0}, d[3] = {0};
  if (UiGetDate(digits, NULL, NULL, title, y, m, d, shown) != 1) return 0;
  snprintf(key, 16, "%4.4d%2.2d%2.2d", atoi(y), atoi(m), atoi(d));
  snprintf(text, DATE_TEXT_SIZE, "%d/%d/%d", atoi(y), atoi(m), atoi(d));
  return 1;
}

static int AskDateRange(ReportQuery* q) {
  if (!AskDate("تاریخ شروع را وارد کنید", NULL, q->startKey, q->startText)) return 0;
  return AskDate("تاریخ پایان را وارد کنید", q->startText, q->endKey, q->endText);
}

// ---------------------------------------------------------------------------
// Filters

static int IsApproved(const TranObj* t) { return memcmp(t->szResultCode, "00", 2) == 0; }

// The record's Persian date as "%4.4d%2.2d%2.2d" (16 bytes).
static void RecordDateKey(const TranObj* t, char* key) {
  JalaliDate j;
  GetRecordJalali(t, &j);
  snprintf(key, 16, "%4.4d%2.2d%2.2d", j.year, j.month, j.day);
}

static int InRange(const ReportQuery* q, const TranObj* t) {
  char key[16];
  RecordDateKey(t, key);
  return strncmp(key, q->startKey, 8) >= 0 && strncmp(key, q->endKey, 8) <= 0;
}

static int OfShift(const ReportQuery* q, const TranObj* t) { return !q->byShift || t->nShiftNo == q->shiftNo; }

static int OfTerminal(const ReportQuery* q, const TranObj* t) {
  if (!q->byTerminal) return 1;
  if (strncmp(t->IsoFields.szTermId, m_szTerminal, 8) == 0) return 1;
  return q->withVoucherTerminal && q->voucherTid[0] != 0 && strncmp(t->IsoFields.szTermId, q->voucherTid, 8) == 0;
}

// Approved, inside the range, of the shift and the terminal asked for.
static int Selected(const ReportQuery* q, const TranObj* t) {
  return IsApproved(t) && InRange(q, t) && OfShift(q, t) && OfTerminal(q, t);
}

// The journal walk: the first record into g_TranObj, then the next; -1 at the end.
static int FirstRecord(void) {
  int at = Journal_MoveFirst(JOURNAL_TRANSACTION);
  return at >= 0 && Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) >= 0 ? at : -1;
}

static int NextRecord(void) {
  int at = Journal_MoveNext(JOURNAL_TRANSACTION);
  return at >= 0 && Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) >= 0 ? at : -1;
}

// ---------------------------------------------------------------------------
// Drivers

void GetTodayJalali(char* day, char* month, char* year) {
  JalaliDate j = PersianDateToday();
  snprintf(day, 3, "%02d", j.day);
  snprintf(month, 3, "%02d", j.month);
  snprintf(year, 5, "%04d", j.year);
}

int PrintSummaryReport(int quiet) {
  SetReportName("گزارش سرجمع");
  if (JournalIsEmpty()) {
    if (!quiet) ShowEmptyReport();
    return 0;
  }
  char date[9], time[7], dateText[DATE_TEXT_SIZE], timeText[16];
  GetDateTimeText(date, time);
  JalaliDate j;
  GregorianToJalali(&j, date);
  snprintf(dateText, sizeof dateText, "%d/%d/%d", j.year, j.month, j.day);
  snprintf(timeText, sizeof timeText, "%.2s:%.2s:%.2s", time, time + 2, time + 4);
  SetMainTerminal();

  ReportTotals totals;
  memset(&totals, 0, sizeof totals);
  for (int at = FirstRecord(); at >= 0; at = NextRecord()) {
    if (!IsApproved(&g_TranObj)) continue;
    if (!AddToTotals(&totals, &g_TranObj, 0)) break;
  }
  if (!Counted(&totals)) {
    if (!quiet) ShowEmptyReport();
    return 0;
  }
  PrintCashSummaryHours(&totals, 1, 0, dateText, timeText, 0, "", "");
  return 1;
}

void PrintTotalWithDate(void) {
  printf("PrintTotalWithDate ");
  fflush(stdout);
  SetReportName("گزارش سرجمع صندوق");
  if (JournalIsEmpty()) {
    ShowEmptyReport();
    return;
  }
  ReportQuery q;
  memset(&q, 0, sizeof q);
  q.refundMode = IsSaleType1();
  if (IsMultiMerchantOn()) {
    if (!AskMerchant(&q, 1)) return;
  } else {
    SetMainTerminal();
  }
  AskShift(&q);
  if (!AskDateRange(&q)) return;

  ReportTotals totals;
  memset(&totals, 0, sizeof totals);
  for (int at = FirstRecord(); at >= 0; at = NextRecord()) {
    if (!Selected(&q, &g_TranObj)) continue;
    if (!AddToTotals(&totals, &g_TranObj, q.refundMode)) break;
  }
  if (!Counted(&totals)) {
    ShowEmptyReport();
    return;
  }
  if (q.refundMode)
    PrintCashSummaryDatesRefund(&totals, 1, 0, q.startText, q.endText, q.shiftText);
  else
    PrintCashSummaryDates(&totals, 1, 0, q.startText, q.endText, q.shiftText);
}

// A column list of purchases: kind REPORT_COLUMNS_TRACE or REPORT_COLUMNS_REFERENCE.
static void PrintColumnReport(const char* title, int kind) {
  SetReportName(title);
  if (JournalIsEmpty()) {
    ShowEmptyReport();
    return;
  }
  memset(m_szTerminal, 0, sizeof m_szTerminal);
  ReportQuery q;
  memset(&q, 0, sizeof q);
  q.refundMode = IsSaleType1();
  if (!AskMerchant(&q, 0)) return;
  AskShift(&q);
  if (!AskDateRange(&q)) return;

  int count = 0, refundCount = 0;
  int64_t sum = 0, refundSum = 0;
  char lastDate[5] = {0};
  for (int at = FirstRecord(); at >= 0; at = NextRecord()) {
    const TranObj* t = &g_TranObj;
    if (!IsPurchase(t->TransType) || !Selected(&q, t)) continue;
    if (count + refundCount == 0) {
      if (q.byShift)
        PrintColumnReportHeaderShift(q.startText, q.endText, kind, t->nShiftNo);
      else
        PrintColumnReportHeader(q.startText, q.endText, kind);
    }
    if (count + refundCount == 0 || strncmp(t->IsoFields.szLocalDate, lastDate, 4) != 0) {
      PrintReportDateLine();
      memcpy(lastDate, t->IsoFields.szLocalDate, 4);
    }
    if (kind == REPORT_COLUMNS_TRACE)
      PrintReportRowTrace();
    else
      PrintReportRowRef();
    if (q.refundMode && t->bRefund) {
      refundCount++;
      AddAmount(&refundSum, FieldAmount(t));
    } else {
      count++;
      AddAmount(&sum, PurchaseAmount(t));
    }
  }
  if (count + refundCount == 0) {
    ShowEmptyReport();
    return;
  }
  if (q.refundMode)
    PrintPurchaseRefundTotals(count, sum, refundCount, refundSum);
  else
    PrintPurchaseTotals(count, sum);
}

void PrintColumnReportByTrace(void) { PrintColumnReport("گزارش ستونی با پیگیری", REPORT_COLUMNS_TRACE); }

void PrintColumnReportByRRN(void) { PrintColumnReport("'گزارش ستونی با مرجع", REPORT_COLUMNS_REFERENCE); }

void PrintTransDateToDate(void) {
  SetReportName("چاپ تراکنش تاریخ تا تاریخ");
  if (JournalIsEmpty()) {
    ShowEmptyReport();
    return;
  }
  ReportQuery q;
  memset(&q, 0, sizeof q);
  q.refundMode = IsSaleType1();
  if (!AskMerchant(&q, 1)) return;
  AskShift(&q);
  if (!AskDateRange(&q)) return;

  ReportTotals totals;
  memset(&totals, 0, sizeof totals);
  int listed = 0;
  for (int at = FirstRecord(); at >= 0; at = NextRecord()) {
    const TranObj* t = &g_TranObj;
    int type = t->TransType;
    if (!IsPurchase(type) && !IsCharge(type) && type != TRANS_BILL) continue;
    if (!Selected(&q, t)) continue;
    if (listed++ == 0) PrintDateReportHeader(1, q.startText, q.endText, q.shiftText);
    JalaliDate j;
    GetRecordJalali(t, &j);
    char date[DATE_TEXT_SIZE];
    snprintf(date, sizeof date, "%4.4d/%2.2d/%2.2d", j.year, j.month, j.day);
    PrintReportItem(type, date);
    if (IsPurchase(type)) {
      if (q.refundMode && t->bRefund) continue;
      totals.purchaseCount++;
      AddAmount(&totals.purchaseSum, PurchaseAmount(t));
    } else if (IsCharge(type)) {
      totals.chargeCount++;
      AddAmount(&totals.chargeSum, FieldAmount(t));
    } else {
      totals.billCount++;
      AddAmount(&totals.billSum, FieldAmount(t));
    }
  }
  if (listed == 0) {
    ShowEmptyReport();
    return;
  }
  PrintTypeTotals(&totals, 0, "", "");
  PrintReportFooter();
}

int ScanShiftTotals(void) {
  if (JournalIsEmpty()) return 0;
  int shifts = GetShiftNo();
  if (shifts < 0) return shifts;
  // Shift totals are shown nowhere: one walk reads the journal through and leaves
  // the cursor on its last record, where the shift menu expects it.
  TranObj record;
  for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0; at = Journal_MoveNext(JOURNAL_TRANSACTION))
    Journal_ReadCurrent(JOURNAL_TRANSACTION, &record);
  return shifts;
}
