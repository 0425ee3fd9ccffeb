// The display object and the Disp* wrappers: colour table, text aligned in a box
// with the current font, pictures, boxes and frames, all under one recursive lock
// so that a worker's picture never lands in the middle of another thread's
// colour change, text or flip.
#include "QELUIDisplay.h"

#include <stdio.h>
#include <string.h>

#include "lcd.h"

// One lazily created object holds the current font, colours and screen size, and the Disp*
// wrappers forward to it through g_pUIDisplay. DispInit has to run first, and DrawTextBox also
// needs a font set through SetFontExt. The stored colours mirror those given to the platform, so a
// text can switch colours and put them back. Members and wrappers both take the lock, so a wrapper
// call locks twice on one thread.
cQELUIDisplay* cQELUIDisplay::UIDispObj = NULL;
cQELUIDisplay* g_pUIDisplay = NULL;
// It must be recursive: DispText locks it, DrawTextBox locks it again, and a screen may already
// hold it around both. A plain mutex would deadlock there.
std::recursive_mutex g_DispMutex;

typedef std::lock_guard<std::recursive_mutex> DispGuard;

// Flags of the platform text call for the screens' texts: drawn with the font of
// lcdSetFontExt, glyphs only.
static const unsigned int kTextFlags = 0x2500;
static const unsigned int kExtFontMode = 1024;

// Entries 0 and 1 are the same value on purpose of use: DrawBox and DrawTextBox read index 0 as
// "current colour", so black has to be requested there as 1. Entry 13 is the only one whose lowest
// byte is 00.
static const uint32_t kColorTable[14] = {
    0x000000FF, 0x000000FF, 0xFFFFFFFF, 0xFF8000FF, 0x00FF00FF, 0x0000FFFF, 0xFF0000FF,
    0x00FFFFFF, 0x106010FF, 0x40FF40FF, 0x60FF60FF, 0x606060FF, 0xFF8000FF, 0xFFFFFF00,
};

// Fonts loaded through LoadFont with their file and size, so that a text wider
// than its box can be drawn with a smaller size of the same font.
namespace {

const int kKnownFonts = 64;
// Smaller than this a text is no longer read on the terminal's screen.
const int kSmallestFitSize = 8;

struct KnownFont {
  IDirectFBFont* font;
  char file[128];
  int size;
};

KnownFont g_KnownFonts[kKnownFonts];
int g_NextKnownFont = 0;

void RememberFont(IDirectFBFont* font, const char* file, int size) {
  if (font == NULL || strlen(file) >= sizeof g_KnownFonts[0].file) return;
  // A font the platform released can be followed by another at the same
  // address: the entry then takes the new file and size.
  KnownFont* slot = NULL;
  for (KnownFont& k : g_KnownFonts) {
    if (k.font == font) slot = &k;
  }
  if (slot == NULL) {
    slot = &g_KnownFonts[g_NextKnownFont];
    g_NextKnownFont = (g_NextKnownFont + 1) % kKnownFonts;
  }
  KnownFont& k = *slot;
  k.font = font;
  snprintf(k.file, sizeof k.file, "%s", file);
  k.size = size;
}

// The file and size font was loaded with; NULL when it did not come through
// LoadFont, or the platform no longer holds it under them.
const KnownFont* FindFont(IDirectFBFont* font) {
  for (const KnownFont& k : g_KnownFonts) {
    if (k.font == font && font != NULL) return dfb_get_font_by_file(k.file, k.size, 0) == font ? &k : NULL;
  }
  return NULL;
}

// Width of the widest line of text in font.
int TextWidth(IDirectFBFont* font, const char* text) {
  int widest = 0;
  const char* line = text;
  for (;;) {
    const char* end = strchr(line, '\n');
    int bytes = end != NULL ? (int)(end - line) : (int)strlen(line);
    int width = 0;
    if (bytes > 0) font->GetStringWidth(font, line, bytes, &width);
    if (width > widest) widest = width;
    if (end == NULL) return widest;
    line = end + 1;
  }
}

}  // namespace

// If the platform reports no size, both dimensions stay 0 until GetSize succeeds. The null font
// makes DrawTextBox refuse to draw until SetFontExt has run.
cQELUIDisplay::cQELUIDisplay() : pFont(NULL), nWidth(0), nHeight(0), nBgColor(0), nFgColor(0) {
  int w = 0;
  int h = 0;
  if (lcdGetSize(&w, &h) == 0) {
    nWidth = w;
    nHeight = h;
  }
}

cQELUIDisplay::~cQELUIDisplay() {
  DispGuard lock(g_DispMutex);
  // Each pointer is cleared only if it refers to this object, so no global is left dangling and a
  // pointer to another object survives.
  if (UIDispObj == this) UIDispObj = NULL;
  if (g_pUIDisplay == this) g_pUIDisplay = NULL;
}

cQELUIDisplay* cQELUIDisplay::CreateInstance() { return new cQELUIDisplay(); }

cQELUIDisplay* cQELUIDisplay::GetInstance() {
  DispGuard lock(g_DispMutex);
  // Tested and created under the lock, so two threads making the first call together still get one
  // object.
  if (UIDispObj == NULL) UIDispObj = CreateInstance();
  return UIDispObj;
}

uint32_t cQELUIDisplay::GetColor(int index) {
  if (index < 0 || index > 13) return 0;
  return kColorTable[index];
}

int cQELUIDisplay::DrawPicture(int x, int y, int w, int h, const char* file) {
  DispGuard lock(g_DispMutex);
  // Whatever was drawn in the rectangle before is cleared, so texts over a picture must be drawn
  // after it. The return value reports the picture call alone.
  lcdClrRect(x, y, w, h);
  return lcdDrawPicture(x, y, w, h, file);
}

int cQELUIDisplay::DrawBox(int x, int y, int w, int h, int c1, int c2) {
  DispGuard lock(g_DispMutex);
  // With c1 6 and c2 0 the border is 0xFF0000FF and the fill is nBgColor. An index outside the
  // table, such as 20, gives colour 0 and not the current one.
  uint32_t border = c1 != 0 ? GetColor(c1) : nFgColor;
  uint32_t fill = c2 != 0 ? GetColor(c2) : nBgColor;
  lcdClrRect(x, y, w, h);
  return lcdDrawRect(x, y, w, h, border, fill);
}

int cQELUIDisplay::DrawFrame(int x, int y, int w, int h) {
  DispGuard lock(g_DispMutex);
  // Border and fill share one colour, so no outline shows. Unlike DrawBox, there is no lcdClrRect
  // beforehand.
  return lcdDrawRect(x, y, w, h, nBgColor, nBgColor);
}

int cQELUIDisplay::SetBgColor(int index) {
  DispGuard lock(g_DispMutex);
  // The member is kept as well as the platform's setting because DrawTextBox restores from it; a
  // colour set past this method would be lost after the next text with its own bg.
  nBgColor = GetColor(index);
  return lcdSetBgColor(nBgColor);
}

int cQELUIDisplay::SetFgColor(int index) {
  DispGuard lock(g_DispMutex);
  nFgColor = GetColor(index);
  return lcdSetFgColor(nFgColor);
}

int cQELUIDisplay::DrawTextBox(int x, int y, int w, int h, int align, const char* text, int fg, int bg) {
  DispGuard lock(g_DispMutex);
  if (text == NULL || pFont == NULL) return -1;

  // A text wider than its box is drawn with the largest smaller size of the same
  // font that fits, so that none of it is cut or runs over its neighbours.
  IDirectFBFont* font = FitFont(text, w);

  // Measured against the screen width, as the platform lays out one line.
  int width = 0;
  int length = 0;
  const char* next = NULL;
  if (text[0] != 0) font->GetStringBreak(font, text, -1, nWidth, &width, &length, &next);
  int fontHeight = 0;
  font->GetHeight(font, &fontHeight);

  if (bg != 0) lcdSetBgColor(GetColor(bg));
  if (fg != 0) lcdSetFgColor(GetColor(fg));

  int left;
  switch (align) {
    case 0: left = x; break;
    case 1: left = x + (w - width) / 2; break;
    case 2: left = x + w - width; break;
    default: left = 0; break;
  }
  int top = y + (h - fontHeight) / 2;
  // The text is data, never a format: a '%' in it is drawn as it is.
  if (font != pFont) lcdSetFontExt(font, kExtFontMode);
  int rc = lcdDisplay(left, top, kTextFlags, "%s", text);
  if (font != pFont) lcdSetFontExt(pFont, kExtFontMode);

  if (bg != 0) lcdSetBgColor(nBgColor);
  if (fg != 0) lcdSetFgColor(nFgColor);
  return rc;
}

IDirectFBFont* cQELUIDisplay::FitFont(const char* text, int boxWidth) {
  if (boxWidth <= 0 || text[0] == 0) return pFont;
  int width = TextWidth(pFont, text);
  if (width <= boxWidth) return pFont;
  const KnownFont* known = FindFont(pFont);
  if (known == NULL) return pFont;
  // Widths grow about in proportion to the size: start near the size that fits,
  // then step to the largest one that does.
  int size = known->size * boxWidth / width;
  if (size >= known->size) size = known->size - 1;
  if (size < kSmallestFitSize) size = kSmallestFitSize;
  IDirectFBFont* best = LoadFont(known->file, size);
  if (best == NULL) return pFont;
  if (TextWidth(best, text) <= boxWidth) {
    for (int larger = size + 1; larger < known->size; larger++) {
      IDirectFBFont* next = LoadFont(known->file, larger);
      if (next == NULL || TextWidth(next, text) > boxWidth) break;
      best = next;
    }
  } else {
    for (int smaller = size - 1; smaller >= kSmallestFitSize; smaller--) {
      IDirectFBFont* next = LoadFont(known->file, smaller);
      if (next == NULL) break;
      best = next;
      if (TextWidth(next, text) <= boxWidth) break;
    }
  }
  return best;
}

int cQELUIDisplay::SetFont(const char* file, const char* charset, int size) {
  DispGuard lock(g_DispMutex);
  // pFont is untouched, so the font used to measure in DrawTextBox does not change.
  return lcdSetFont(file, charset, 0, size, 0);
}

int cQELUIDisplay::SetFontExt(IDirectFBFont* font) {
  DispGuard lock(g_DispMutex);
  // No font (one that could not be loaded): the current font stays, here as in
  // the platform.
  if (font == NULL) return -1;
  int rc = lcdSetFontExt(font, kExtFontMode);
  // Kept so that DrawTextBox measures with the font it draws with. The pointer is borrowed:
  // nothing here releases it, so the font must stay valid while it is current.
  pFont = font;
  return rc;
}

IDirectFBFont* cQELUIDisplay::LoadFont(const char* file, int size) {
  if (file == NULL) return NULL;
  DispGuard lock(g_DispMutex);
  IDirectFBFont* font = dfb_get_font_by_file(file, size, 0);
  if (font == NULL) font = dfb_create_font(file, size, 0);
  RememberFont(font, file, size);
  return font;
}

int cQELUIDisplay::GetSize(int* w, int* h) {
  DispGuard lock(g_DispMutex);
  int width = 0;
  int height = 0;
  int rc = lcdGetSize(&width, &height);
  // Also refreshes the width that DrawTextBox measures against. The locals start at 0, so a failed
  // query that leaves them alone stores and returns 0 x 0.
  nWidth = width;
  nHeight = height;
  if (w != NULL) *w = width;
  if (h != NULL) *h = height;
  return rc;
}

int cQELUIDisplay::Flip() {
  DispGuard lock(g_DispMutex);
  return lcdFlip();
}

int cQELUIDisplay::Cls() {
  DispGuard lock(g_DispMutex);
  return lcdCls();
}

void DispInit(void) {
  DispGuard lock(g_DispMutex);
  // Calling it again yields the same object, with its font and colours kept.
  g_pUIDisplay = cQELUIDisplay::GetInstance();
}

void DispRelease(void) {
  DispGuard lock(g_DispMutex);
  cQELUIDisplay* display = g_pUIDisplay;
  // Covers an object made through GetInstance without DispInit. With neither pointer set, the
  // delete acts on NULL and does nothing.
  if (display == NULL) display = cQELUIDisplay::UIDispObj;
  g_pUIDisplay = NULL;
  cQELUIDisplay::UIDispObj = NULL;
  delete display;
}

int DispCls(void) {
  DispGuard lock(g_DispMutex);
  // The pointer is tested under the lock, as in the wrappers below, so DispRelease on another
  // thread cannot delete the object between test and call.
  return g_pUIDisplay != NULL ? g_pUIDisplay->Cls() : -1;
}

int DispFlip(void) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->Flip() : -1;
}

int DispPicture(int x, int y, int w, int h, const char* file) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->DrawPicture(x, y, w, h, file) : -1;
}

int DispBox(int x, int y, int w, int h, int c1, int c2) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->DrawBox(x, y, w, h, c1, c2) : -1;
}

int DispFrame(int x, int y, int w, int h) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->DrawFrame(x, y, w, h) : -1;
}

int DispText(int x, int y, int w, int h, int align, const char* text, int fg, int bg) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->DrawTextBox(x, y, w, h, align, text, fg, bg) : -1;
}

IDirectFBFont* DispLoadFont(const char* file, int size) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->LoadFont(file, size) : NULL;
}

int DispSetFont(IDirectFBFont* font) {
  DispGuard lock(g_DispMutex);
  // A null font also gives -1 and keeps the current one, so the result of DispLoadFont can be
  // passed on unchecked.
  return g_pUIDisplay != NULL ? g_pUIDisplay->SetFontExt(font) : -1;
}

int DispSetFgColor(int index) {
  DispGuard lock(g_DispMutex);
  // Stays in force for later drawing, whereas the fg of DispText lasts for one text.
  return g_pUIDisplay != NULL ? g_pUIDisplay->SetFgColor(index) : -1;
}

int DispSetBgColor(int index) {
  DispGuard lock(g_DispMutex);
  return g_pUIDisplay != NULL ? g_pUIDisplay->SetBgColor(index) : -1;
}

int DispGetSize(int* w, int* h) {
  DispGuard lock(g_DispMutex);
  // Before DispInit, *w and *h are not written, so callers should set them beforehand, as
  // LoadingScreen does.
  return g_pUIDisplay != NULL ? g_pUIDisplay->GetSize(w, h) : -1;
}
