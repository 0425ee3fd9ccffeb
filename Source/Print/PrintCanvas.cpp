// The print canvas, the receipt fonts and the drawing primitives of every
// printout, with the text record each printout carries beside its picture.
#include "PrintCanvas.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "PrinterHandle.h"
#include "config.h"
#include "printer.h"

IDirectFBSurface* PrintCanvas = NULL;
int Current_YValue = 0;
int nFontHeight = 0;
uint32_t param[5] = {0, 0, 0, 0, 0};
uint8_t g_InverseFlag = 0;
uint8_t g_RectDrawn = 0;

// The receipt fonts in the order they are loaded.
struct ReceiptFont {
  int family;
  int size;
  IDirectFBFont* font;
};
static ReceiptFont s_Fonts[] = {
    {PRINT_FONT_YEKAN, 23, NULL},  {PRINT_FONT_YEKAN, 27, NULL},   {PRINT_FONT_YEKAN, 32, NULL},
    {PRINT_FONT_TITR, 28, NULL},   {PRINT_FONT_TITR, 30, NULL},    {PRINT_FONT_TITR, 32, NULL},
    {PRINT_FONT_COURBD, 32, NULL}, {PRINT_FONT_COURBD, 20, NULL},  {PRINT_FONT_COURBD, 25, NULL},
    {PRINT_FONT_COURBD, 23, NULL}, {PRINT_FONT_CODE128, 80, NULL},
};
static const int kFontCount = (int)(sizeof s_Fonts / sizeof s_Fonts[0]);
static const char* const kFamilyFiles[] = {"../fonts/yekan.ttf", "../fonts/titr.ttf", "../fonts/courbd.ttf",
                                           "../fonts/code128.ttf"};
static const char* const kFamilyNames[] = {"yekan", "titr", "courbd", "code128"};

// What the canvas surface has set, so that a taller canvas takes it over.
static int s_CanvasHeight = 0;
static uint32_t s_ClearColour = PRINT_COLOR_WHITE;
static uint32_t s_Colour = PRINT_COLOR_BLACK;
static IDirectFBFont* s_Font = NULL;
static int s_BlendPictures = 0;

// The text record of the printout being drawn on this thread.
static thread_local std::string t_Record;

static void SetSurfaceColour(IDirectFBSurface* surface, uint32_t colour) {
  surface->SetColor(surface, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, (colour >> 24) & 0xFF, colour & 0xFF);
}

static void ClearSurface(IDirectFBSurface* surface, uint32_t colour) {
  surface->Clear(surface, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, (colour >> 24) & 0xFF, colour & 0xFF);
}

static void RecordLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void RecordLine(const char* format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  t_Record += line;
  t_Record += '\n';
}

// The text of a record line: one line whatever the text holds.
static void RecordText(const char* text) {
  for (const char* p = text; *p; p++) {
    if (*p == '\\')
      t_Record += "\\\\";
    else if (*p == '\n')
      t_Record += "\\n";
    else if (*p == '\r')
      t_Record += "\\r";
    else
      t_Record += *p;
  }
  t_Record += '\n';
}

static const ReceiptFont* FontEntry(IDirectFBFont* font) {
  for (int i = 0; i < kFontCount; i++)
    if (font != NULL && s_Fonts[i].font == font) return &s_Fonts[i];
  return NULL;
}

// Replaces the canvas by one of height rows holding the old canvas's rows from
// top on (the rest in the colour of the last clear), with the old one's settings.
// 1 on success; on failure the old canvas stays.
static int RebuildCanvas(int height, int top) {
  IDirectFB* dfb = dfb_get_directfb();
  if (dfb == NULL || PrintCanvas == NULL) return 0;
  DFBSurfaceDescription desc;
  memset(&desc, 0, sizeof desc);
  desc.flags = (DFBSurfaceDescriptionFlags)(DSDESC_CAPS | DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
  desc.caps = DSCAPS_PREMULTIPLIED;
  desc.width = PRINT_CANVAS_WIDTH;
  desc.height = height;
  desc.pixelformat = DSPF_RGB16;
  IDirectFBSurface* canvas = NULL;
  if (dfb->CreateSurface(dfb, &desc, &canvas) != DFB_OK || canvas == NULL) return 0;
  ClearSurface(canvas, s_ClearColour);
  canvas->SetBlittingFlags(canvas, DSBLIT_NOFX);
  DFBRectangle rows = {0, top, PRINT_CANVAS_WIDTH, s_CanvasHeight - top};
  if (rows.h > 0) canvas->Blit(canvas, PrintCanvas, &rows, 0, 0);
  if (s_BlendPictures) canvas->SetBlittingFlags(canvas, DSBLIT_BLEND_ALPHACHANNEL);
  if (s_Font != NULL) canvas->SetFont(canvas, s_Font);
  SetSurfaceColour(canvas, s_Colour);
  PrintCanvas->Release(PrintCanvas);
  PrintCanvas = canvas;
  s_CanvasHeight = height;
  return 1;
}

static void PrintRows(int height) {
  RecordLine("flush %d", height);
  printer_set_text_record(t_Record.c_str());
  t_Record.clear();
  print_surface(ifd, PrintCanvas, height);
}

// Makes room for drawing down to row bottom (exclusive): the canvas grows, or,
// at its largest, the rows above the current line are printed and the line moves
// to the top. 0 when there is no room (nothing should be drawn).
static int EnsureRows(int bottom) {
  if (PrintCanvas == NULL) return 0;
  if (bottom <= s_CanvasHeight || Current_YValue < 0) return 1;
  if (bottom <= PRINT_CANVAS_MAX_ROWS) {
    int height = s_CanvasHeight * 2;
    if (height < bottom) height = bottom;
    if (height > PRINT_CANVAS_MAX_ROWS) height = PRINT_CANVAS_MAX_ROWS;
    if (RebuildCanvas(height, 0)) return 1;
  }
  if (Current_YValue <= 0 || bottom - Current_YValue > s_CanvasHeight) return 0;
  PrintRows(Current_YValue);
  if (!RebuildCanvas(s_CanvasHeight, Current_YValue)) return 0;
  Current_YValue = 0;
  return 1;
}

void InitPrintCanvas(void) {
  IDirectFB* dfb = dfb_get_directfb();
  if (dfb == NULL) return;
  if (PrintCanvas == NULL) {
    DFBSurfaceDescription desc;
    memset(&desc, 0, sizeof desc);
    desc.flags = (DFBSurfaceDescriptionFlags)(DSDESC_CAPS | DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
    desc.caps = DSCAPS_PREMULTIPLIED;
    desc.width = PRINT_CANVAS_WIDTH;
    desc.height = PRINT_CANVAS_HEIGHT;
    desc.pixelformat = DSPF_RGB16;
    if (dfb->CreateSurface(dfb, &desc, &PrintCanvas) != DFB_OK) PrintCanvas = NULL;
    s_CanvasHeight = PrintCanvas != NULL ? PRINT_CANVAS_HEIGHT : 0;
  }
  for (int i = 0; i < kFontCount; i++) s_Fonts[i].font = GetPrintFont(kFamilyFiles[s_Fonts[i].family], s_Fonts[i].size);
}

IDirectFBFont* GetPrintFont(const char* path, int size) {
  IDirectFBFont* font = dfb_get_font_by_file(path, size, 0);
  if (font == NULL) font = dfb_create_font(path, size, 0);
  return font;
}

IDirectFBFont* PrintFont(int family, int size) {
  for (int i = 0; i < kFontCount; i++)
    if (s_Fonts[i].family == family && s_Fonts[i].size == size) return s_Fonts[i].font;
  return NULL;
}

void PrintClearCanvas(uint32_t colour) {
  t_Record.clear();
  g_RectDrawn = 0;
  s_ClearColour = colour;
  if (PrintCanvas != NULL) ClearSurface(PrintCanvas, colour);
}

void PrintSetColor(uint32_t colour) {
  s_Colour = colour;
  if (PrintCanvas != NULL) SetSurfaceColour(PrintCanvas, colour);
}

void PrintFillLineBar(void) {
  if (!EnsureRows(Current_YValue + nFontHeight)) return;
  PrintCanvas->FillRectangle(PrintCanvas, 0, Current_YValue, (int)param[0], nFontHeight);
  RecordLine("bar 0 %d %d %d", Current_YValue, (int)param[0], nFontHeight);
}

void PrintSetFont(IDirectFBFont* font) {
  if (font == NULL || PrintCanvas == NULL) return;
  PrintCanvas->SetFont(PrintCanvas, font);
  s_Font = font;
  int height = 0;
  if (font->GetHeight(font, &height) == DFB_OK) nFontHeight = height;
}

void PrintUseFont(int family, int size) { PrintSetFont(PrintFont(family, size)); }

void PrintText(const char* text, int align) {
  if (text == NULL) return;
  // The line's rows first: a taller canvas keeps everything drawn, and a line
  // moved to the top takes its bar along.
  if (!EnsureRows(Current_YValue + nFontHeight)) return;
  if (!g_RectDrawn) {
    PrintSetColor(PRINT_COLOR_BLACK);
    if (g_InverseFlag == 1) {
      PrintFillLineBar();
      PrintSetColor(PRINT_COLOR_WHITE);
      g_RectDrawn = 1;
    }
  }
  int x = 0;
  DFBSurfaceTextFlags flags = (DFBSurfaceTextFlags)0;
  switch (align) {
    case PRINT_ALIGN_LEFT: flags = DSTF_TOPLEFT; break;
    case PRINT_ALIGN_CENTER:
      x = (int)(param[0] >> 1);
      flags = DSTF_TOPCENTER;
      break;
    case PRINT_ALIGN_RIGHT:
      x = (int)param[0];
      flags = DSTF_TOPRIGHT;
      break;
    default: break;
  }
  PrintCanvas->DrawString(PrintCanvas, text, -1, x, Current_YValue, flags);
  const ReceiptFont* entry = FontEntry(s_Font);
  const char* family = entry != NULL ? kFamilyNames[entry->family] : s_Font != NULL ? "other" : "none";
  char head[96];
  snprintf(head, sizeof head, "text %d %d %d %s %d %d ", x, Current_YValue, (int)flags, family,
           entry != NULL ? entry->size : 0, g_RectDrawn ? 1 : 0);
  t_Record += head;
  RecordText(text);
}

void PrintFeedLine(void) {
  Current_YValue += nFontHeight;
  g_RectDrawn = 0;
}

void PrintFeedShort(void) {
  Current_YValue += nFontHeight - 10;
  g_RectDrawn = 0;
}

void PrintSetInverse(int flag) { g_InverseFlag = (uint8_t)flag; }

void PrintLogo(const char* key, int advance) {
  if (strcmp(key, "RECEIPT.FOOTER.LOGO") == 0) return;
  g_RectDrawn = 0;
  char name[51];
  memset(name, 0, sizeof name);
  if (GetCfgData(key, name, sizeof name) <= 0) return;
  char path[64];
  snprintf(path, sizeof path, "../images/%s", name);

  IDirectFB* dfb = dfb_get_directfb();
  if (dfb == NULL || PrintCanvas == NULL) return;
  IDirectFBImageProvider* provider = NULL;
  if (dfb->CreateImageProvider(dfb, path, &provider) != DFB_OK || provider == NULL) return;
  DFBSurfaceDescription desc;
  memset(&desc, 0, sizeof desc);
  IDirectFBSurface* picture = NULL;
  if (provider->GetSurfaceDescription(provider, &desc) != DFB_OK ||
      dfb->CreateSurface(dfb, &desc, &picture) != DFB_OK || picture == NULL) {
    provider->Release(provider);
    return;
  }
  DFBResult rendered = provider->RenderTo(provider, picture, NULL);
  provider->Release(provider);
  int width = 0;
  int height = 0;
  picture->GetSize(picture, &width, &height);
  if (rendered == DFB_OK && EnsureRows(Current_YValue + height)) {
    s_BlendPictures = 1;
    PrintCanvas->SetBlittingFlags(PrintCanvas, DSBLIT_BLEND_ALPHACHANNEL);
    int x = (int)(param[0] / 2) - width / 2;
    PrintCanvas->Blit(PrintCanvas, picture, NULL, x, Current_YValue);
    PrintCanvas->Flip(PrintCanvas, NULL, (DFBSurfaceFlipFlags)(DSFLIP_WAIT | DSFLIP_ONSYNC));
    RecordLine("picture %d %d %d %d %s", x, Current_YValue, width, height, path);
    if (advance) Current_YValue += height;
  }
  picture->Release(picture);
}

void FlushPrintCanvas(int height) {
  // Rows past the canvas hold nothing drawn: they are made (blank) when the
  // canvas can grow, else the printout ends with the canvas's last row.
  if (PrintCanvas != NULL && height > s_CanvasHeight) {
    RebuildCanvas(height < PRINT_CANVAS_MAX_ROWS ? height : PRINT_CANVAS_MAX_ROWS, 0);
    if (height > s_CanvasHeight) height = s_CanvasHeight;
  }
  PrintRows(height);
  Current_YValue = 0;
  g_RectDrawn = 0;
}
