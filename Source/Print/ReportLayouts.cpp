// Report layouts: header, row and totals printouts of the reports. Farsi texts
// are put into visual order; numbers, identifiers, dates and times print as they
// are. A line with a value left and a label right is two texts and one feed.
// Texts taken from a record are copied within their field as well-formed UTF-8,
// so a damaged record never prints past its field or breaks the text.
#include "ReportLayouts.h"

#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "ConfigAccess.h"
#include "MessageScreens.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "ReceiptBody.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"
#include "VisualText.h"
#include "config.h"
#include "printer.h"

char m_szNameOfReport[REPORT_NAME_SIZE];

#define SEPARATOR RECEIPT_SEPARATOR
// Bytes read of each footer line: the purchase totals read less.
#define FOOTER_BYTES 500
#define FOOTER_BYTES_SHORT 100
// Bottom margin of a report's last printout, and the one of the type totals.
#define REPORT_END_MARGIN 60
#define TYPE_TOTALS_MARGIN 30

// ---------------------------------------------------------------------------
// Texts of a record

// A record field as a terminated, well-formed text of at most its own size.
#define FIELD_TEXT(buf, field) \
  char buf[sizeof(field)];     \
  CopyFieldText(buf, sizeof(buf), field, sizeof(field))

// A record field cut by position (time, amount): terminated, bytes outside
// printable ASCII shown as '?', so no cut falls inside a character.
static void AsciiFieldText(const char* field, size_t size, char* out) {
  size_t n = 0;
  for (; n + 1 < size && field[n] != 0; n++) {
    unsigned char c = (unsigned char)field[n];
    out[n] = c >= 0x20 && c < 0x7F ? (char)c : '?';
  }
  out[n] = 0;
}

// Field 4 of the record without leading zeros, grouped by thousands.
static const char* RecordAmountText(const TranObj* t) {
  char amount[sizeof t->IsoFields.szAmount];
  AsciiFieldText(t->IsoFields.szAmount, sizeof amount, amount);
  StripLeadingZeros(amount);
  return FormatAmountCommas(amount);
}

// "hh:mm:ss" of field 12 into out (16 bytes).
static void RecordTimeText(const TranObj* t, char* out) {
  char time[sizeof t->IsoFields.szLocalTime];
  AsciiFieldText(t->IsoFields.szLocalTime, sizeof time, time);
  snprintf(out, 16, "%.2s:%.2s:%.2s", time, strlen(time) > 2 ? time + 2 : "", strlen(time) > 4 ? time + 4 : "");
}

void GetRecordJalali(const TranObj* record, JalaliDate* out) {
  char greg[9];
  memset(greg, '0', 8);
  greg[8] = 0;
  int haveYear = 1;
  for (int i = 0; i < 4; i++)
    if (record->szTranDate[i] < '0' || record->szTranDate[i] > '9') haveYear = 0;
  if (haveYear) {
    memcpy(greg, record->szTranDate, 4);
  } else {
    char date[9], time[7];
    GetDateTimeText(date, time);
    memcpy(greg, date, 4);
  }
  for (int i = 0; i < 4 && record->IsoFields.szLocalDate[i] != 0; i++) greg[4 + i] = record->IsoFields.szLocalDate[i];
  GregorianToJalali(out, greg);
}

// The type text of a receipt; "" for the types that have none.
static const char* TypeText(int type) {
  switch (type) {
    case TRANS_BALANCE: return "موجودی";
    case TRANS_PURCHASE: return "خرید";
    case TRANS_BILL_CHOSEN:
    case TRANS_BILL: return "پرداخت قبض";
    case TRANS_VOUCHER: return "خرید شارژ";
    case TRANS_TOPUP: return "خرید شارژمستقیم";
    default: return "";
  }
}

// ---------------------------------------------------------------------------
// Lines

// "<fromLabel><from>" right, "<toLabel><to>" left, feed: "از"/"تا" before dates,
// "از ساعت"/"تا ساعت" before hours.
static void RangeLine(const char* fromLabel, const char* from, const char* toLabel, const char* to) {
  char text[160];
  snprintf(text, sizeof text, "%s%s", fromLabel, from);
  PrintFarsi(text, PRINT_ALIGN_RIGHT);
  snprintf(text, sizeof text, "%s%s", toLabel, to);
  PrintFarsi(text, PRINT_ALIGN_LEFT);
  PrintFeedLine();
}

// "تاریخ جاری" right and today's Persian date left, feed.
static void TodayLine(void) {
  char date[9], time[7], text[24];
  GetDateTimeText(date, time);
  JalaliDate j;
  GregorianToJalali(&j, date);
  snprintf(text, sizeof text, "%04d/%02d/%02d", j.year, j.month, j.day);
  PrintFarsi("تاریخ جاری", PRINT_ALIGN_RIGHT);
  PrintText(text, PRINT_ALIGN_LEFT);
  PrintFeedLine();
}

static void CountLine(int count, const char* label) {
  char text[16];
  snprintf(text, sizeof text, "%d", count);
  PrintValueLabel(text, label);
}

static void SumLine(int64_t sum, const char* label) {
  char text[24];
  snprintf(text, sizeof text, "%lld", (long long)sum);
  PrintValueLabel(FormatAmountCommas(text), label);
}

// Terminal number and "شماره پایانه", then (withCardReader) the card reader code.
static void TerminalLines(const char* terminal, int withCardReader) {
  char number[sizeof m_szTerminal];
  CopyFieldText(number, sizeof number, terminal, sizeof m_szTerminal);
  PrintValueLabel(number, "شماره پایانه");
  if (withCardReader) PrintCardReaderCodeLine();
}

// The purchase, charge and bill count and sum lines (and the refund lines).
static void TypeTotalLines(const ReportTotals* t, int withRefunds) {
  CountLine(t->purchaseCount, "تعداد خرید");
  SumLine(t->purchaseSum, "مبلغ خرید");
  CountLine(t->chargeCount, "تعداد شارژ");
  SumLine(t->chargeSum, "مبلغ شارژ");
  CountLine(t->billCount, "تعداد پرداخت قبض");
  SumLine(t->billSum, "مبلغ قبض");
  if (withRefunds) {
    CountLine(t->refundCount, "تعداد برگشت از خرید");
    SumLine(t->refundSum, "مبلغ برگشت از خرید");
  }
}

// ---------------------------------------------------------------------------
// Printout frames

// Opens the printer (waiting for paper), reads the paper width, clears the canvas.
static void ReportStart(void) {
  OpenPrinter(0);
  printer_get_param(ifd, param);
  PrintClearCanvas(PRINT_COLOR_WHITE);
}

// First printout of a report: the waiting picture, the receipt header.
static void HeaderStart(void) {
  Customer_Copy = 0;
  g_PrePrintFlag = 0;
  UiShowWaitingPrint();
  ReportStart();
  PrintReceiptHeader();
}

static void RowEnd(void) {
  FlushPrintCanvas(Current_YValue);
  g_PrePrintFlag = 0;
  ClosePrinter();
}

// The footer lines RECEIPT.FOOTER.LN1 to LN6 longer than 3 bytes (each read into
// `bytes` bytes), the call centre, the logo of the next receipt; sent with the
// report margin.
static void ReportEnd(int bytes) {
  PrintFooterLines(bytes);
  PrintReceiptEnd(0, REPORT_END_MARGIN);
}

// ---------------------------------------------------------------------------
// Headers

void PrintDateReportHeader(int withRange, const char* startText, const char* endText, const char* shiftText) {
  HeaderStart();
  PrintCentredLine(m_szNameOfReport);
  if (withRange) RangeLine("از", startText, "تا", endText);
  TodayLine();
  if (GetShiftStatus() != 0 && withRange) PrintValueLabel(shiftText != NULL ? shiftText : "", "شماره شیفت");
  PrintCentredLine(SEPARATOR);
  RowEnd();
}

// The column header; withShift for the shift variant.
static void ColumnReportHeader(const char* startText, const char* endText, int kind, int withShift, int shiftNo) {
  HeaderStart();
  PrintCentredLine(m_szNameOfReport);
  if (withShift && GetShiftStatus() != 0) CountLine(shiftNo, "شماره شیفت");
  TodayLine();
  RangeLine("از", startText, "تا", endText);
  if (!IsMultiMerchantOn()) {
    memset(m_szTerminal, 0, sizeof m_szTerminal);
    GetCfgData("ACQS._1.HOST.TID", m_szTerminal, sizeof m_szTerminal);
  }
  TerminalLines(m_szTerminal, 1);
  PrintCentredLine(SEPARATOR);
  if (kind == REPORT_COLUMNS_TRACE) {
    PrintFarsi("پیگیری", PRINT_ALIGN_RIGHT);
    PrintFarsi("ساعت", PRINT_ALIGN_CENTER);
  } else if (kind == REPORT_COLUMNS_REFERENCE) {
    PrintFarsi("مرجع", PRINT_ALIGN_RIGHT);
  }
  // The amount title is written with the Arabic yeh (U+064A), as it always was.
  PrintFarsi("مبلغ/ريال", PRINT_ALIGN_LEFT);
  PrintFeedLine();
  RowEnd();
}

void PrintColumnReportHeaderShift(const char* startText, const char* endText, int kind, int shiftNo) {
  ColumnReportHeader(startText, endText, kind, 1, shiftNo);
}

void PrintColumnReportHeader(const char* startText, const char* endText, int kind) {
  ColumnReportHeader(startText, endText, kind, 0, 0);
}

// ---------------------------------------------------------------------------
// Rows

void PrintReportDateLine(void) {
  JalaliDate j;
  GetRecordJalali(&g_TranObj, &j);
  char text[40];
  snprintf(text, sizeof text, "%d/%d/%d", j.year, j.month, j.day);
  UiShowWaitingPrint();
  Customer_Copy = 0;
  g_PrePrintFlag = 0;
  ReportStart();
  // In the font of the header and rows around it, whatever printed last.
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintSetInverse(1);
  PrintText(text, PRINT_ALIGN_CENTER);
  PrintSetInverse(0);
  PrintFeedLine();
  RowEnd();
}

void PrintReportRowTrace(void) {
  g_PrePrintFlag = 0;
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  FIELD_TEXT(trace, g_TranObj.IsoFields.szTraceNo);
  char time[16];
  RecordTimeText(&g_TranObj, time);
  PrintText(trace, PRINT_ALIGN_RIGHT);
  PrintText(time, PRINT_ALIGN_CENTER);
  PrintText(RecordAmountText(&g_TranObj), PRINT_ALIGN_LEFT);
  PrintFeedLine();
  RowEnd();
}

void PrintReportRowRef(void) {
  g_PrePrintFlag = 0;
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  FIELD_TEXT(rrn, g_TranObj.IsoFields.szRrn);
  PrintText(rrn, PRINT_ALIGN_RIGHT);
  PrintText(RecordAmountText(&g_TranObj), PRINT_ALIGN_LEFT);
  PrintFeedLine();
  RowEnd();
}

// The reference and trace numbers of the record: two lines with TERMINAL.TWOLINES,
// else "مرجع/پیگیری" with "<trace without leading zeros>/<reference>" and a
// short feed after the line.
static void ReferenceBlock(const TranObj* t) {
  FIELD_TEXT(rrn, t->IsoFields.szRrn);
  FIELD_TEXT(trace, t->IsoFields.szTraceNo);
  if (GetCfgTwoLines() != 0) {
    PrintValueLabel(rrn, "مرجع");
    PrintValueLabel(trace, "شماره پیگیری");
    return;
  }
  StripLeadingZeros(trace);
  char value[sizeof trace + sizeof rrn + 2];
  snprintf(value, sizeof value, "%s/%s", trace, rrn);
  PrintFarsi("مرجع/پیگیری", PRINT_ALIGN_RIGHT);
  PrintText(value, PRINT_ALIGN_LEFT);
  PrintFeedLine();
  PrintFeedShort();
}

void PrintReportItem(int type, const char* dateText) {
  const TranObj* t = &g_TranObj;
  g_PrePrintFlag = 0;
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);

  FIELD_TEXT(terminal, t->IsoFields.szTermId);
  char label[96];
  snprintf(label, sizeof label, "%s/%s", TypeText(type), "پایانه");
  PrintValueLabel(terminal, label);

  PrintCardReaderCodeLine();

  FIELD_TEXT(issuer, t->szIssuerName);
  PrintMaskedCardLine(t, issuer);

  ReferenceBlock(t);

  char time[16], date[40];
  RecordTimeText(t, time);
  if (dateText != NULL && strlen(dateText) > 4) {
    snprintf(date, sizeof date, "%s", dateText);
  } else {
    JalaliDate j;
    GetRecordJalali(t, &j);
    snprintf(date, sizeof date, "%04d/%02d/%02d", j.year, j.month, j.day);
  }
  PrintText(time, PRINT_ALIGN_LEFT);
  PrintText(date, PRINT_ALIGN_RIGHT);
  PrintFeedLine();

  char amount[48];
  snprintf(amount, sizeof amount, "%s ریال", RecordAmountText(t));
  PrintFarsi(amount, PRINT_ALIGN_LEFT);
  PrintFarsi("مبلغ", PRINT_ALIGN_RIGHT);
  PrintFeedLine();

  PrintCentredLine(SEPARATOR);
  RowEnd();
}

// ---------------------------------------------------------------------------
// Totals

// The totals and the footer print in the rows' font (yekan 27) whatever printed
// before them.
void PrintPurchaseTotals(int count, int64_t sum) {
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintCentredLine(SEPARATOR);
  CountLine(count, "تعداد خرید");
  SumLine(sum, "مبلغ خرید");
  ReportEnd(FOOTER_BYTES_SHORT);
}

void PrintPurchaseRefundTotals(int count, int64_t sum, int refundCount, int64_t refundSum) {
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintCentredLine(SEPARATOR);
  CountLine(count, "تعداد خرید");
  SumLine(sum, "مبلغ خرید");
  CountLine(refundCount, "تعداد برگشت از خرید");
  SumLine(refundSum, "مبلغ برگشت از خرید");
  ReportEnd(FOOTER_BYTES_SHORT);
}

void PrintReportFooter(void) {
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintCentredLine(SEPARATOR);
  PrintUseFont(PRINT_FONT_COURBD, 25);
  PrintLogo("RECEIPT.FOOTER.LOGO", 1);
  PrintReceiptEnd(0, REPORT_END_MARGIN);
}

void PrintTypeTotals(const ReportTotals* totals, int withDate, const char* dateText, const char* timeText) {
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  if (withDate) {
    PrintText(dateText, PRINT_ALIGN_RIGHT);
    PrintText(timeText, PRINT_ALIGN_LEFT);
    PrintFeedLine();
  }
  TypeTotalLines(totals, 0);
  PrintFarsi("مبالغ به ریال است", PRINT_ALIGN_CENTER);
  PrintSetInverse(0);
  // The last line has no feed: the printout reaches at least its font's height
  // below its top, so the line is never cut.
  int margin = nFontHeight > TYPE_TOTALS_MARGIN ? nFontHeight : TYPE_TOTALS_MARGIN;
  FlushPrintCanvas(Current_YValue + margin);
  g_PrePrintFlag = 0;
  ClosePrinter();
}

// The summary from the separator on: title, terminal lines, totals, footer.
static void CashSummaryBody(const ReportTotals* totals, int shiftTitle, int withCardReader, int withRefunds) {
  PrintCentredLine(SEPARATOR);
  PrintFarsi(shiftTitle ? "گزارش تغییر شیفت" : "گزارش سرجمع صندوق", PRINT_ALIGN_CENTER);
  PrintSetInverse(0);
  PrintFeedLine();
  TerminalLines(m_szTerminal, withCardReader);
  TypeTotalLines(totals, withRefunds);
  PrintCentredLine(SEPARATOR);
  PrintFarsi("مبالغ به ریال است", PRINT_ALIGN_CENTER);
  PrintSetInverse(0);
  PrintFeedLine();
  ReportEnd(FOOTER_BYTES);
}

void PrintCashSummaryHours(const ReportTotals* totals, int withDate, int shiftTitle, const char* dateText,
                           const char* timeText, int withHours, const char* fromText, const char* toText) {
  ReportStart();
  PrintReceiptHeader();
  if (withDate) {
    PrintText(dateText, PRINT_ALIGN_RIGHT);
    PrintText(timeText, PRINT_ALIGN_LEFT);
    PrintFeedLine();
  }
  if (withHours) RangeLine("از ساعت", fromText, "تا ساعت", toText);
  CashSummaryBody(totals, shiftTitle, 1, 0);
}

// The date summary, with or without the refunds.
static void CashSummaryDates(const ReportTotals* totals, int withDates, int shiftTitle, const char* startText,
                             const char* endText, const char* shiftText, int refunds) {
  ReportStart();
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintReceiptHeader();
  if (withDates) {
    TodayLine();
    RangeLine("از", startText, "تا", endText);
  }
  if (GetShiftStatus() != 0) PrintValueLabel(shiftText != NULL ? shiftText : "", "شماره شیفت");
  CashSummaryBody(totals, shiftTitle, !refunds, refunds);
}

void PrintCashSummaryDates(const ReportTotals* totals, int withDates, int shiftTitle, const char* startText,
                           const char* endText, const char* shiftText) {
  CashSummaryDates(totals, withDates, shiftTitle, startText, endText, shiftText, 0);
}

void PrintCashSummaryDatesRefund(const ReportTotals* totals, int withDates, int shiftTitle, const char* startText,
                                 const char* endText, const char* shiftText) {
  CashSummaryDates(totals, withDates, shiftTitle, startText, endText, shiftText, 1);
}
