// Fuzz target: an arbitrary 9304-byte transaction record, as a record file may
// hold it, printed as a reprint (and, when the input carries one more byte, as
// the live receipt with that byte as the online result). The record lies in a
// heap block of exactly its size, so a read past it is caught; every text the
// canvas draws must be well-formed UTF-8.
//
// The printer is the PC platform's with print_surface wrapped at link time (see
// CMakeLists.txt): the text record of each printout is checked and nothing is
// written. Fonts are the system fonts a terminal home links; platform time runs
// fast, so the paper wait's polls cost nothing.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "PrinterAccess.h"
#include "RecordFiles.h"
#include "Reprints.h"
#include "TranObj.h"
#include "TransReceipt.h"
#include "VisualText.h"
#include "config.h"
#include "fuzz_home.h"
#include "pc_internal.h"
#include "printer.h"
#include "utf8_check.h"

extern "C" int __wrap_print_surface(int handle, IDirectFBSurface* surface, int height) {
  (void)handle;
  (void)surface;
  (void)height;
  printer_set_text_record(NULL);
  return 0;
}

extern "C" void __real_printer_set_text_record(const char* utf8_lines);
extern "C" void __wrap_printer_set_text_record(const char* utf8_lines) {
  if (utf8_lines != NULL && !WellFormedUtf8((const unsigned char*)utf8_lines, strlen(utf8_lines))) {
    fwrite(utf8_lines, 1, strlen(utf8_lines), stderr);  // the record, for the report
    abort();
  }
  __real_printer_set_text_record(utf8_lines);
}

static void LinkFont(const std::string& home, const char* name, const char* file) {
  std::string path = home + "/fonts/" + name;
  if (access(file, R_OK) == 0) symlink(file, path.c_str());
}

static bool Setup() {
  const std::string& home = fuzz::MakeHome("reprint");
  mkdir((home + "/fonts").c_str(), 0700);
  mkdir((home + "/images").c_str(), 0700);
  mkdir((home + "/printer").c_str(), 0700);
  LinkFont(home, "yekan.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  LinkFont(home, "courbd.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf");
  LinkFont(home, "titr.ttf", "/usr/share/fonts/truetype/farsiweb/titr.ttf");
  InitTextMutex();
  OpenConfigStore();
  PutCfgData("SHIFT.STATUS", "1", 1);
  PutCfgData("TERMINAL.PRINTSERIAL", "1", 1);
  PutCfgData("TERMINAL.FIRSTPRINT", "0", 1);
  PutCfgData("RECEIPT.FOOTER.LN1", "footer", 6);
  Journal_Init();
  InitPrintCanvas();
  // The paper wait polls every 100 ms of platform time: run it fast.
  pc::set_time_scale(1000);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size < sizeof(TranObj)) return 0;
  TranObj* record = (TranObj*)malloc(sizeof(TranObj));
  memcpy(record, data, sizeof(TranObj));
  if (size > sizeof(TranObj)) {
    ResetPrintState();
    if (data[sizeof(TranObj)] & 0x80) SetCustomerCopy();
    Journal_Clear(JOURNAL_REVERSAL);
    PrintTransReceiptOf(record, (uint8_t)(data[sizeof(TranObj)] & 0x7F));
  } else {
    ReprintRecord(record, record->TransType);
  }
  free(record);
  return 0;
}
