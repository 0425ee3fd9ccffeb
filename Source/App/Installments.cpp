// Installments: the installment count a sale offers (and the identifier an
// installment count of 100 asks for), and the medicine installment plan, whose
// amounts and dates the customer types and whose total must be the sale amount.
#include "MarketScreens.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Calendar.h"
#include "FieldExtract.h"
#include "InputScreens.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "ReportDrivers.h"
#include "StrUtil.h"
#include "TranObj.h"
#include "config.h"

#define INSTALLMENT_DATA_SIZE 300
#define INSTALLMENT_CHOICES_MAX 12
#define INSTALLMENT_COUNT_DIGITS 3  // a listed count ("100" asks an identifier)
// Applies to a typed count only; a listed count may go above it, as 100 does.
#define TYPED_COUNT_MAX 60
#define INSTALLMENT_WITH_ID 100
#define INSTALLMENT_ID_DIGITS 18
#define INVOICE_DIGITS 16
#define PLAN_COUNT_DIGITS 2
#define AMOUNT_DIGITS 12
#define ERROR_MS 1000

static const char kOtherCounts[] = "سایر اقساط";
static const char kPlanTitle[] = "تالوک دارو";
static const char kPlanErrorText[] = "خطا در پردازش";

InstallmentPlan g_Talvek_Darou;

// Clears the whole field before writing, so nothing of a longer earlier value stays behind.
// Because of that, text must not point into szInstallment itself: callers build it in a buffer of
// their own.
static void SetInstallment(const char* text) {
  memset(g_TranObj.szInstallment, 0, sizeof g_TranObj.szInstallment);
  snprintf(g_TranObj.szInstallment, sizeof g_TranObj.szInstallment, "%s", text);
}

// ---------------------------------------------------------------------------
// Installment count and identifier

static int s_lastCountLine = 1;  // where the installment list opens

int SelectInstallmentCount(void) {
  char data[INSTALLMENT_DATA_SIZE];
  memset(data, 0, sizeof data);
  GetCfgData("SALE_ALGORITHM.DATA1", data, sizeof data);
  char cText[8];
  if (GetStarField(data, 0, cText, sizeof cText) == NULL) return 0;
  long c = strtol(cText, NULL, 10);
  if (c <= 0) return 0;
  // More choices than the arrays below can hold: the number itself is returned, no list is shown
  // and szInstallment is not touched.
  if (c > INSTALLMENT_CHOICES_MAX) return (int)c;

  // Each entry has one byte more than three digits and the terminator need, so a four-digit field
  // can still reach IsDigitText and be refused.
  char counts[INSTALLMENT_CHOICES_MAX + 1][INSTALLMENT_COUNT_DIGITS + 2];
  const char* items[INSTALLMENT_CHOICES_MAX + 1];
  for (int i = 1; i <= c; ++i) {
    char* count = counts[i - 1];
    if (GetStarField(data, i, count, INSTALLMENT_COUNT_DIGITS + 2) == NULL) return 0;
    if (!IsDigitText(count, 1, INSTALLMENT_COUNT_DIGITS)) return 0;
    items[i - 1] = count;
  }
  int lines = (int)c;
  // The line for other counts is added only from two choices up; it takes the extra slot of items.
  if (c >= 2) items[lines++] = kOtherCounts;
  int chosen = ListSelectMenu("تعداد اقساط را انتخاب کنید", NULL, items, lines, s_lastCountLine, 1, 1);
  if (chosen < 1 || chosen > lines) return 0;
  // Remembered before any typed entry, so the list opens on this line next time even if that entry
  // is cancelled.
  s_lastCountLine = chosen;
  if (chosen <= c) {
    SetInstallment(counts[chosen - 1]);
    return 1;
  }
  char typed[PLAN_COUNT_DIGITS + 1];
  memset(typed, 0, sizeof typed);
  if (UiGetInput("تعداد قسط", "لطفا تعداد قسط را وارد کنید", NULL, 1, 0, 1, PLAN_COUNT_DIGITS, typed) != ENTRY_OK)
    return 0;
  // Two digits reach 99, so the range is checked here; the text is stored as typed, not the parsed
  // number.
  int n = atoi(typed);
  if (n < 1 || n > TYPED_COUNT_MAX) return 0;
  SetInstallment(typed);
  return 1;
}

// Any count other than 100 passes with 1 and no question. For 100 the identifier is appended after
// a bar, so "100" with identifier 4711 becomes "100|4711".
int GetInstallmentId(void) {
  if (atoi(g_TranObj.szInstallment) != INSTALLMENT_WITH_ID) return 1;
  char id[INSTALLMENT_ID_DIGITS + 1];
  memset(id, 0, sizeof id);
  if (UiGetInput("شناسه قسط", "لطفا شناسه را وارد کنید", NULL, 1, 0, 1, INSTALLMENT_ID_DIGITS, id) != ENTRY_OK)
    return 0;
  char count[8];
  snprintf(count, sizeof count, "%.7s", g_TranObj.szInstallment);
  char text[sizeof g_TranObj.szInstallment];
  snprintf(text, sizeof text, "%s|%s", count, id);
  SetInstallment(text);
  return 1;
}

// ---------------------------------------------------------------------------
// Medicine installment plan

static int PlanError(const char* error) {
  // Always returns 0, so a caller can show the message and fail in one statement.
  UiShowMessage(MSG_ERROR, error, kPlanErrorText, NULL, ERROR_MS);
  return 0;
}

// Field 4 as a number: 1, else 0 when it is not 12 digits at most (empty: 0).
static int ReadField4(int64_t* value) {
  const char* field4 = g_TranObj.IsoFields.szAmount;
  if (field4[0] != 0 && !IsDigitText(field4, 1, AMOUNT_DIGITS)) return 0;
  *value = strtoll(field4, NULL, 10);
  return 1;
}

// Returns 1 for an accepted plan, 0 after a PlanError message, -1 for too many instalments, and
// the entry screen's own result when the invoice or count entry does not succeed.
int GetTalvekDarouPlan(void) {
  memset(&g_Talvek_Darou, 0, sizeof g_Talvek_Darou);
  // Cleared first and set only at the very end, so every early return leaves the sale without a
  // plan.
  g_TranObj.bInstallmentPlan = 0;

  char invoice[INVOICE_DIGITS + 1];
  memset(invoice, 0, sizeof invoice);
  EntryResult r = UiGetInput(kPlanTitle, "شماره فاکتور", NULL, 1, 0, 1, INVOICE_DIGITS, invoice);
  if (r != ENTRY_OK) return r;

  char day[3], month[3], year[5];
  GetTodayJalali(day, month, year);

  char countText[PLAN_COUNT_DIGITS + 1];
  memset(countText, 0, sizeof countText);
  r = UiGetInput(kPlanTitle, "تعداد اقساط", NULL, 1, 0, 1, PLAN_COUNT_DIGITS, countText);
  if (r != ENTRY_OK) return r;
  int count = atoi(countText);
  // Bounds the loop below, which fills one element of entries per instalment.
  if (count > INSTALLMENT_PLAN_MAX) {
    UiShowMessage(MSG_ERROR, "تعداد اقساط نامعتبر", kPlanErrorText, NULL, ERROR_MS);
    return -1;
  }
  g_Talvek_Darou.count = count;

  for (int i = 1; i <= count; ++i) {
    InstallmentEntry* e = &g_Talvek_Darou.entries[i - 1];
    const char* ordinal = PersianOrdinalName(i);
    char line[96];
    snprintf(line, sizeof line, "%s  %s", "مبلغ قسط", ordinal);
    if (UiGetAmount(kPlanTitle, line, 1, AMOUNT_DIGITS, e->szAmount) != ENTRY_OK) return PlanError("مبلغ نادرست");
    snprintf(line, sizeof line, "%s  %s", "تاریخ قسط", ordinal);
    char digits[9];
    // Every round passes today's Jalali date to the date screen, not the date of the previous
    // instalment.
    snprintf(digits, sizeof digits, "%s%s%s", year, month, day);
    char y[5] = {0}, m[3] = {0}, d[3] = {0};
    if (UiGetDate(digits, NULL, NULL, kPlanTitle, y, m, d, line) != 1) return PlanError("تاریخ نادرست");
    // As the date screen shows it.
    snprintf(e->szDate, sizeof e->szDate, "%.4s/%.2s/%.2s", y, m, d);
  }

  char plan[sizeof g_TranObj.szInstallment];
  // The text is count, invoice, then date and amount per instalment:
  // "2|123|1403/05/01,500000|1403/06/01,700000|". used is the offset where the next piece starts.
  int used = snprintf(plan, sizeof plan, "%s|%s|", countText, invoice);
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    const InstallmentEntry* e = &g_Talvek_Darou.entries[i];
    used += snprintf(plan + used, sizeof plan - (size_t)used, "%s,%s|", e->szDate, e->szAmount);
    sum += strtoll(e->szAmount, NULL, 10);
  }
  SetInstallment(plan);

  int64_t amount = 0;
  // Compared as numbers, so leading zeros do not matter: 500000 and 700000 match a field 4 of
  // "000001200000". The plan text is already stored by now; bInstallmentPlan is what marks it as
  // accepted.
  if (!ReadField4(&amount) || sum != amount) return PlanError("جمع مبلغ نادرست");
  g_TranObj.bInstallmentPlan = 1;
  return 1;
}
