// The configuration printouts. Both print the receipt header, a title in titr 32,
// the clock's time and Persian date, then value-and-label lines (value left, label
// right), are sent without a bottom margin and are followed by the report footer
// printout, which ends them with the picture that heads the next receipt.
#include "ConfigPrintout.h"

#include <stdio.h>
#include <string.h>

#include "AmountFormat.h"
#include "Calendar.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "PrinterHandle.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"
#include "ReportLayouts.h"
#include "printer.h"
#include "sys.h"

#define CONFIG_SEPARATOR "------------------------------"
#define CONFIG_SERIAL_DIGITS 12
#define CONFIG_ID_BYTES 20

// One line of a configuration value: value left as it is, label right, feed.
static void PrintCfgLine(const char* key, const char* label) {
  char value[CONFIG_ID_BYTES + 1];
  ReadCfgText(key, CONFIG_ID_BYTES, value, sizeof value);
  PrintValueLabel(value, label);
}

// Opens the printer (waiting for paper), clears the canvas and prints the
// receipt header, the separator, the title and the line of the clock's time and
// Persian date.
static void StartConfigPrintout(const char* title) {
  ResetPrintState();
  OpenPrinter(0);
  sysDelayMs(50);
  printer_get_param(ifd, param);
  PrintClearCanvas(PRINT_COLOR_WHITE);
  PrintReceiptHeader();
  PrintText(CONFIG_SEPARATOR, PRINT_ALIGN_CENTER);
  PrintFeedLine();
  PrintUseFont(PRINT_FONT_TITR, 32);
  PrintCentredLine(title);
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintSetInverse(0);

  char date[9], time[7], text[32];
  GetDateTimeText(date, time);
  snprintf(text, sizeof text, "%.2s:%.2s:%.2s", time, time + 2, time + 4);
  PrintText(text, PRINT_ALIGN_LEFT);
  JalaliDate jd;
  GregorianToJalali(&jd, date);
  snprintf(text, sizeof text, "%04d/%02d/%02d", jd.year, jd.month, jd.day);
  PrintText(text, PRINT_ALIGN_RIGHT);
  PrintFeedLine();
}

// Sends the slip without a margin, closes the printer, then the footer printout.
static void EndConfigPrintout(void) {
  g_PrePrintFlag = 0;
  FlushPrintCanvas(Current_YValue);
  ClosePrinter();
  PrintReportFooter();
}

void PrintConfigSuccess(const char* oldTid, const char* oldMid) {
  StartConfigPrintout("*پیکربندی موفق*");
  char old[CONFIG_ID_BYTES + 1];
  CopyUtf8Text(old, sizeof old, oldTid ? oldTid : "", CONFIG_ID_BYTES);
  PrintValueLabel(old, "پایانه قدیم");
  CopyUtf8Text(old, sizeof old, oldMid ? oldMid : "", CONFIG_ID_BYTES);
  PrintValueLabel(old, "پذیرنده قدیم");
  PrintCfgLine("ACQS._1.HOST.TID", "پایانه جدید");
  PrintCfgLine("ACQS._1.HOST.MID", "پذیرنده جدید");
  PrintCardReaderCodeLine();
  EndConfigPrintout();
}

void PrintDeviceSettings(void) {
  StartConfigPrintout("*تنظیمات دستگاه*");
  // Both labels end with a space.
  PrintCfgLine("ACQS._1.HOST.TID", "پایانه ");
  PrintCfgLine("ACQS._1.HOST.MID", "پذیرنده ");
  PrintUseFont(PRINT_FONT_COURBD, 25);
  PrintValueLabel("TELMAR", "مدل دستگاه");
  char serial[CONFIG_SERIAL_DIGITS + 1];
  memset(serial, 0, sizeof serial);
  sys_get_sn(serial, sizeof serial);
  PadLeft(serial, CONFIG_SERIAL_DIGITS, '0');
  PrintValueLabel(serial, "سریال دستگاه");
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  PrintCfgLine("TMS_ZORVA.HOST.TCP.IP", "آی پی");
  PrintCfgLine("TMS_ZORVA.HOST.TCP.PORT", "پورت");
  EndConfigPrintout();
}
