// Report layouts: the printouts of the reports. A report is a header printout,
// one short printout per listed transaction or row and a totals printout, each
// opened, drawn, sent and closed on its own, so a report of any length fits the
// canvas and the paper moves on as the rows are found. Rows print the record the
// report has read into g_TranObj.
//
// Every layout leaves the printer closed, Current_YValue at 0 and g_PrePrintFlag
// at 0. Printer trouble is handled when the printer is opened (after Esc in the
// paper wait the layout is drawn and sent anyway); no layout reports an error.
#pragma once

#include <stdint.h>

#include "Calendar.h"
#include "TranObj.h"

#define REPORT_NAME_SIZE 210

// The title of the report being printed; the column and list headers print it.
extern char m_szNameOfReport[REPORT_NAME_SIZE];

// What a report counted: amounts in Rials, summed in 64 bits.
typedef struct ReportTotals {
  int purchaseCount;
  int64_t purchaseSum;
  int chargeCount;
  int64_t chargeSum;
  int billCount;
  int64_t billSum;
  int refundCount;
  int64_t refundSum;
} ReportTotals;

// Column kinds of the column reports.
enum { REPORT_COLUMNS_TRACE = 1, REPORT_COLUMNS_REFERENCE = 2 };

// Header of the transaction list: the report name, with range the "from" and "to"
// dates (and, with shifts on, the shift text), today's date and a separator.
void PrintDateReportHeader(int withRange, const char* startText, const char* endText, const char* shiftText);
// Header of a column report: name, (shift number when shifts are on), today, the
// range, terminal and card reader code, separator and the column titles of kind.
void PrintColumnReportHeaderShift(const char* startText, const char* endText, int kind, int shiftNo);
void PrintColumnReportHeader(const char* startText, const char* endText, int kind);
// The date of the record in g_TranObj on an inverse line ("%d/%d/%d").
void PrintReportDateLine(void);
// One row of g_TranObj: trace number, time and amount; or reference and amount.
void PrintReportRowTrace(void);
void PrintReportRowRef(void);
// One transaction of the transaction list (g_TranObj): terminal and type, card
// reader code, masked card and issuer, the reference block, time and date (the
// date text when longer than 4 bytes, else the record's own date), amount.
void PrintReportItem(int type, const char* dateText);
// Totals of a column report with the receipt footer.
void PrintPurchaseTotals(int count, int64_t sum);
void PrintPurchaseRefundTotals(int count, int64_t sum, int refundCount, int64_t refundSum);
// The end of a report or configuration printout: separator, call centre, logo.
void PrintReportFooter(void);
// The purchase, charge and bill totals (with date: a date and time line first).
void PrintTypeTotals(const ReportTotals* totals, int withDate, const char* dateText, const char* timeText);
// The cash-desk summary with the receipt header: date and time, hour range,
// title ("گزارش تغییر شیفت" with shiftTitle, else "گزارش سرجمع صندوق"), terminal
// lines, the three totals and the footer.
void PrintCashSummaryHours(const ReportTotals* totals, int withDate, int shiftTitle, const char* dateText,
                           const char* timeText, int withHours, const char* fromText, const char* toText);
// The same over a date range (today, the range and the shift text).
void PrintCashSummaryDates(const ReportTotals* totals, int withDates, int shiftTitle, const char* startText,
                           const char* endText, const char* shiftText);
// As PrintCashSummaryDates with the refund totals after the bills and without
// the card reader line.
void PrintCashSummaryDatesRefund(const ReportTotals* totals, int withDates, int shiftTitle, const char* startText,
                                 const char* endText, const char* shiftText);

// The Persian date of a stored record: the year of its szTranDate with the month
// and day of its field 13 (the clock's year when szTranDate holds none).
void GetRecordJalali(const TranObj* record, JalaliDate* out);
