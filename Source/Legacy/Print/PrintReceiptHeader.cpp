// The earlier release lays the merchant header lines out by their byte lengths, measuring no font.
#include <stdio.h>
#include <string.h>

#include "FarsiShape.h"
#include "PrintCanvas.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"

#define HEADER_LN1_BYTES 64
#define HEADER_LN2_BYTES 250
// Bytes of the two lines together up to which they share one line in yekan 27,
// and up to which in yekan 23.
#define HEADER_ONE_LINE_BYTES 34
#define HEADER_ONE_LINE_SMALL_BYTES 45

void PrintReceiptHeader(void) {
  PrintHeaderPspLine();
  // Each line cut back to a whole character within the bytes the earlier
  // release reads; the byte counts are those of the texts printed.
  char line1[HEADER_LN1_BYTES + 1];
  char line2[HEADER_LN2_BYTES + 1];
  ReadCfgFarsiText("RECEIPT.HEADER.LN1", HEADER_LN1_BYTES, line1, sizeof line1);
  ReadCfgFarsiText("RECEIPT.HEADER.LN2", HEADER_LN2_BYTES, line2, sizeof line2);
  printf("buf5:%s \n", line1);
  printf("buf6:%s \n", line2);
  size_t bytes = strlen(line1) + strlen(line2);
  if (bytes > HEADER_ONE_LINE_SMALL_BYTES) {
    PrintCentredLine(line1);
    PrintCentredLine(line2);
    return;
  }
  char joined[sizeof line1 + sizeof line2 + 3];
  snprintf(joined, sizeof joined, "%s - %s", line1, line2);
  if (bytes > HEADER_ONE_LINE_BYTES) {
    PrintUseFont(PRINT_FONT_YEKAN, 23);
    PrintCentredLine(joined);
    PrintUseFont(PRINT_FONT_YEKAN, 27);
  } else {
    PrintCentredLine(joined);
  }
}
