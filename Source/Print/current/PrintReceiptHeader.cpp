// Release twin: see Source/Legacy
// The header every printout starts with: the PSP name, then the merchant's two
// header lines, side by side when they fit.
#include <stdio.h>

#include "FarsiShape.h"
#include "PrintCanvas.h"
#include "QELUIDisplay.h"
#include "ReceiptHeader.h"
#include "ReceiptText.h"

// Together narrower than this (in yekan 28) the two lines share one line.
#define HEADER_ONE_LINE_WIDTH 371
#define HEADER_LINE_BYTES 40
#define HEADER_MEASURE_FONT "../fonts/yekan.ttf"
#define HEADER_MEASURE_SIZE 28

static int TextWidth(IDirectFBFont* font, const char* text) {
  int width = 0;
  if (font != NULL && text[0] != 0) font->GetStringWidth(font, text, -1, &width);
  return width;
}

void PrintReceiptHeader(void) {
  PrintHeaderPspLine();

  char line1[4 * HEADER_LINE_BYTES + 1];
  char line2[4 * HEADER_LINE_BYTES + 1];
  ReadCfgFarsiText("RECEIPT.HEADER.LN1", HEADER_LINE_BYTES, line1, sizeof line1);
  ReadCfgFarsiText("RECEIPT.HEADER.LN2", HEADER_LINE_BYTES, line2, sizeof line2);
  printf("buf5:%s \n", line1);
  printf("buf6:%s \n", line2);
  // Measured in the screen's yekan 28; a program without a display measures
  // in the same font from the platform's cache.
  IDirectFBFont* measure = DispLoadFont(HEADER_MEASURE_FONT, HEADER_MEASURE_SIZE);
  if (measure == NULL) measure = GetPrintFont(HEADER_MEASURE_FONT, HEADER_MEASURE_SIZE);
  if (TextWidth(measure, line1) + TextWidth(measure, line2) < HEADER_ONE_LINE_WIDTH) {
    PrintFarsiValueLabel(line2, line1);
  } else {
    PrintCentredLine(line1);
    PrintCentredLine(line2);
  }
}
