// Opening the printer and waiting for paper, and the shared print state.
#include "PrinterAccess.h"

#include <stddef.h>

#include "MessageScreens.h"
#include "PrintCanvas.h"
#include "PrinterHandle.h"
#include "config.h"
#include "keypad.h"
#include "printer.h"
#include "sys.h"

uint8_t g_PrePrintFlag = 0;
int Customer_Copy = 0;

#define PRINTER_DEVICE "/dev/printer0"
#define PRINTER_OPEN_MODE 0x801
#define PRINTER_POLL_MS 100
#define PRINTER_KEY_WAIT_MS 1000
#define PRINTER_BEEP 3
#define PRINTER_BEEPED_POLLS 3

// The printer message: the printer error picture, with the error beep or none.
static void ShowPrinterMessage(int beep, int waitMs) {
  UiShowMessageLines(0, NULL, NULL, NULL, NULL, beep ? PRINTER_BEEP : 0, waitMs, MSG_ERROR_PRINTER);
}

int OpenPrinter(int mode) {
  ClosePrinter();
  ifd = printer_open(PRINTER_DEVICE, PRINTER_OPEN_MODE);
  if (ifd < 0) ShowPrinterMessage(1, PRINTER_KEY_WAIT_MS);
  WaitPrinterReady(mode);
  return ifd;
}

void WaitPrinterReady(int mode) {
  uint32_t status = 0;
  if (mode != 0) {
    char first[2] = {0, 0};
    GetCfgData("TERMINAL.FIRSTPRINT", first, sizeof first);
    if (first[0] != '0') return;
    printer_get_status(ifd, &status);
    if (status & PRINTER_STATUS_PAPER_OUT) ShowPrinterMessage(1, PRINTER_KEY_WAIT_MS);
    return;
  }

  // The message stays up between polls; it is drawn again only to beep or when
  // the kind of fault changes, so a key pressed at any moment of the wait counts.
  uint32_t start = sysGetTimerCount();
  uint32_t faultSince = 0;
  int polls = 0;
  int shown = 0;  // 0 none, 1 paper out, 2 another fault
  for (;;) {
    sysDelayMs(PRINTER_POLL_MS);
    printer_get_status(ifd, &status);
    if (status == 0) return;
    uint32_t now = sysGetTimerCount();
    uint32_t waited = now - start;
    if (waited >= PRINTER_WAIT_MAX_MS) return;
    if (status & PRINTER_STATUS_PAPER_OUT) {
      polls++;
      if (polls <= PRINTER_BEEPED_POLLS || shown != 1) ShowPrinterMessage(polls <= PRINTER_BEEPED_POLLS, 0);
      shown = 1;
    } else {
      if (shown != 2) {
        ShowPrinterMessage(0, 0);
        faultSince = now;
      } else if (now - faultSince >= PRINTER_FAULT_WAIT_MS) {
        return;
      }
      shown = 2;
    }
    uint32_t left = PRINTER_WAIT_MAX_MS - waited;
    if (kbGetKeyMs(left < PRINTER_KEY_WAIT_MS ? (int)left : PRINTER_KEY_WAIT_MS) == KEY_ESC) return;
  }
}

void ResetPrintState(void) {
  Customer_Copy = 0;
  Current_YValue = 0;
  g_PrePrintFlag = 0;
}

void SetCustomerCopy(void) { Customer_Copy = 1; }
