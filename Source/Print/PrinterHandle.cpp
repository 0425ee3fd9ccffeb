// The printer handle: at most one is open at a time, and every printout and every
// transaction reset ends with it closed.
#include "PrinterHandle.h"

#include "printer.h"

int ifd = -1;

void ClosePrinter(void) {
  if (ifd >= 0) {
    printer_close(ifd);
    ifd = -1;
  }
}
