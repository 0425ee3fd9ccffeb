// The header and end lines both releases print alike.
#include <stdio.h>

#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"

void PrintHeaderPspLine(void) {
  PrintUseFont(PRINT_FONT_YEKAN, 27);
  // Holds the 100 bytes read plus a terminator, so a full-length value keeps its last character.
  char psp[101];
  ReadCfgText("TERMINAL.PSP", 100, psp, sizeof psp);
  printf("buf4:%s \n", psp);
  PrintFarsi(psp, PRINT_ALIGN_RIGHT);
  PrintFeedLine();
}

void PrintCallCenterNumber(const char* number) {
  // Leaving here also skips the feed, so a switched-off line adds no blank gap.
  if (!IsPrintSerialOn()) return;
  PrintValueLabel(number, "مرکز تماس");
}
