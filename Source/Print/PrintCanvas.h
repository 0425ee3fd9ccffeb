// The print canvas: every paper output is drawn line by line on one off-screen
// DirectFB surface and handed to the printer in one piece. This module owns the
// canvas, the receipt fonts, the print position and the drawing primitives; the
// layouts only call these (see PrinterAccess.h for the printer device itself).
//
// The primitives keep their state in plain globals without a lock: the user
// interface thread and the header pre-print worker both print, never at once.
//
// Text record. While it draws, the canvas records what it drew, in order, one
// item a line, and hands the record to printer_set_text_record just before each
// print_surface (the record belongs to the calling thread; PrintClearCanvas and
// every flush start a new one). The items, fields separated by one space:
//
//   text X Y FLAGS FAMILY SIZE INVERSE TEXT
//       a PrintText: the DrawString position and flags (4 top-left, 5 top-centre,
//       6 top-right, 0 on the baseline), the current font by family ("yekan",
//       "titr", "courbd", "code128"; "none" without a font, "other" for a font
//       not loaded by InitPrintCanvas) and pixel size (0 for none/other),
//       INVERSE 1 when the text was drawn white on the line's black bar, and the
//       text itself as drawn (UTF-8, visual order) up to the end of the line;
//       in it a backslash is written "\\", a line feed "\n", a carriage return "\r".
//   bar X Y W H
//       a black line bar (inverse line), rectangle in canvas rows.
//   picture X Y W H FILE
//       a picture blitted onto the canvas (FILE as opened, "../images/...").
//   flush H
//       the rows 0 to H-1 handed to print_surface (the record's last line).
#pragma once

#include <stdint.h>

#include "dfb.h"

// The canvas as created: 500 x 1000 RGB16. A printout that runs past its last
// row makes it taller (never more than PRINT_CANVAS_MAX_ROWS rows; past that the
// rows drawn so far are printed and the drawing goes on at the top), so no line
// is lost.
#define PRINT_CANVAS_WIDTH 500
#define PRINT_CANVAS_HEIGHT 1000
#define PRINT_CANVAS_MAX_ROWS 8000

// Colours of the primitives: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
#define PRINT_COLOR_WHITE ((uint32_t)-1)
#define PRINT_COLOR_BLACK ((uint32_t)255)

// Alignments of PrintText.
enum { PRINT_ALIGN_LEFT = 0, PRINT_ALIGN_CENTER = 1, PRINT_ALIGN_RIGHT = 2 };

// Font families of the receipt fonts (PrintFont).
enum { PRINT_FONT_YEKAN = 0, PRINT_FONT_TITR = 1, PRINT_FONT_COURBD = 2, PRINT_FONT_CODE128 = 3 };

extern IDirectFBSurface* PrintCanvas;
// Top row of the line being drawn; every text line has its top at this row.
extern int Current_YValue;
// Height of the current print font.
extern int nFontHeight;
// Printer parameters (printer_get_param); param[0] is the paper width in pixels.
extern uint32_t param[5];
// 1 while lines are printed white on a black bar.
extern uint8_t g_InverseFlag;
// 1 once the bar of the current line is drawn; cleared by feeds, pictures, a
// cleared canvas and a flush.
extern uint8_t g_RectDrawn;

// Creates the canvas and loads the eleven receipt fonts: yekan 23, 27, 32; titr
// 28, 30, 32; courbd 32, 20, 25, 23; code128 80 (from "../fonts/<family>.ttf").
// A font whose file is missing stays empty. Called once at start-up; a second
// call does nothing.
void InitPrintCanvas(void);
// The cached font of path at size pixels, loaded and cached when it is not cached
// yet; NULL when the file cannot be loaded.
IDirectFBFont* GetPrintFont(const char* path, int size);
// The receipt font of family at size loaded by InitPrintCanvas; NULL when that
// font is empty or not one of the receipt fonts.
IDirectFBFont* PrintFont(int family, int size);

// Clears the whole canvas to colour and starts a new text record.
void PrintClearCanvas(uint32_t colour);
void PrintSetColor(uint32_t colour);
// Fills the line (x 0, y Current_YValue, width param[0], height nFontHeight) in
// the current colour.
void PrintFillLineBar(void);
// Makes font the canvas's font and nFontHeight its height; NULL changes nothing.
void PrintSetFont(IDirectFBFont* font);
// PrintSetFont(PrintFont(family, size)).
void PrintUseFont(int family, int size);
// Draws the UTF-8 text with its top at Current_YValue: align 0 at x 0, 1 centred
// on param[0] / 2, 2 ending at param[0], any other value at x 0 on the baseline.
// On an inverse line the first text draws the black bar and the texts are white.
// The position does not move.
void PrintText(const char* text, int align);
// Current_YValue += nFontHeight; a new line.
void PrintFeedLine(void);
// Current_YValue += nFontHeight - 10; a new line.
void PrintFeedShort(void);
void PrintSetInverse(int flag);
// Prints the PNG named by the configuration key centred at Current_YValue and,
// with advance not 0, moves below it. "RECEIPT.FOOTER.LOGO" is never printed; a
// picture that cannot be loaded draws nothing and leaves the position.
void PrintLogo(const char* key, int advance);
// Prints canvas rows 0 to height-1 (with the text record) and puts the position
// back to the top. The canvas is not cleared.
void FlushPrintCanvas(int height);
