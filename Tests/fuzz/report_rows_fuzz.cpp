// Fuzz target: an arbitrary 9304-byte journal record through the report rows
// that print it (the transaction list item, the trace and reference rows, the
// date line), as a report prints a record read from the journal. Every text the
// printouts record is well-formed UTF-8 (the canvas's text record, taken where
// the canvas hands it to the printer: printer_set_text_record is wrapped at link
// time), and no field is read past the record (ASan's redzones around
// g_TranObj). The first input byte picks the item's type, the date text and the
// TERMINAL.TWOLINES form; the next 9304 bytes are the record.
//
// The platform runs 1000 times faster, so the printer's 100 ms paper poll before
// each printout does not hold the target up.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "LoadingScreen.h"
#include "PrintCanvas.h"
#include "ReportLayouts.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "fuzz_home.h"
#include "pc_internal.h"

namespace {

int WellFormedUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    size_t len = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; k++)
      if (((unsigned char)s[i + k] & 0xC0) != 0x80) return 0;
    i += len;
  }
  return 1;
}

const int kTypes[] = {TRANS_PURCHASE, TRANS_VOUCHER, TRANS_BILL, TRANS_TOPUP, TRANS_CLUB_PURCHASE, 0, -1, 99};

int g_records = 0;

}  // namespace

extern "C" void __real_printer_set_text_record(const char* utf8_lines);
extern "C" void __wrap_printer_set_text_record(const char* utf8_lines) {
  if (utf8_lines != nullptr && !WellFormedUtf8(utf8_lines)) abort();
  g_records++;
  __real_printer_set_text_record(utf8_lines);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int ready = 0;
  if (!ready) {
    ready = 1;
    fuzz::MakeHome("report_rows");
    if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
    PutCfgData("RECEIPT.HEADER.CODECARDKHAN", "1", 1);
    InitTextMutex();
    LoadingScreen();
    InitPrintCanvas();
    pc::set_time_scale(1000);
  }
  if (size < 1 + TRANOBJ_SIZE) return 0;
  PutCfgData("TERMINAL.TWOLINES", (data[0] & 0x80) ? "1" : "0", 1);
  memcpy(&g_TranObj, data + 1, TRANOBJ_SIZE);
  PrintReportItem(kTypes[data[0] & 7], (data[0] & 8) ? "1403/01/01" : "");
  PrintReportRowTrace();
  PrintReportRowRef();
  PrintReportDateLine();
  if (g_records != 4) abort();  // each row is a printout of its own
  g_records = 0;
  return 0;
}
