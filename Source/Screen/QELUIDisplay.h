// The display object every screen draws through, and the Disp* wrappers that
// forward to it: current font and colours, the colour table, text aligned in a
// box, pictures, boxes and frames on the platform display (320 x 216 below the
// status bar, drawn into a back buffer that DispFlip shows).
//
// Screens draw from the user-interface thread and from workers (the receipt and
// host-link threads show their progress pictures), so one lock serialises every
// member, every wrapper and the platform display calls they make. Code that draws
// several items that belong together (a field: clear, picture, text, flip) holds
// g_DispMutex across the whole sequence; the lock is recursive, so the wrappers
// may be called while it is held.
#pragma once

#include <stdint.h>

#include <mutex>

#include "dfb.h"

class cQELUIDisplay {
 public:
  virtual ~cQELUIDisplay();

  // The one display object, created on first use: size from the platform, no
  // font, colours 0.
  static cQELUIDisplay* GetInstance();
  static cQELUIDisplay* UIDispObj;

  // Colour of index 0 to 13 (0xRRGGBBAA); 0 for any other index.
  static uint32_t GetColor(int index);

  // lcdClrRect of the rectangle, then the PNG file scaled into it.
  int DrawPicture(int x, int y, int w, int h, const char* file);
  // lcdClrRect, then a rectangle with border colour c1 and fill c2 (index 0: the
  // current foreground / background colour).
  int DrawBox(int x, int y, int w, int h, int c1, int c2);
  // Fills the rectangle with the current background colour.
  int DrawFrame(int x, int y, int w, int h);
  int SetBgColor(int index);
  int SetFgColor(int index);
  // Draws text (UTF-8, visual order) in the box: align 0 at x, 1 centred, 2 ending
  // at x + w, any other value at x = 0; centred vertically on the font height.
  // fg / bg not 0 colour this text only. Draws nothing without a current font.
  // A text wider than w is drawn with the largest smaller size of the current
  // font's file that fits (when the font came through LoadFont); the current font
  // stays.
  int DrawTextBox(int x, int y, int w, int h, int align, const char* text, int fg, int bg);
  // Font of the platform's own line text (lcdSetFont).
  int SetFont(const char* file, const char* charset, int size);
  // Makes font the current font of DrawTextBox.
  int SetFontExt(IDirectFBFont* font);
  // The platform's cached font of file at size pixels (loaded on first use);
  // NULL when the file cannot be loaded.
  IDirectFBFont* LoadFont(const char* file, int size);
  int GetSize(int* w, int* h);
  int Flip();
  int Cls();

  IDirectFBFont* pFont;
  int32_t nWidth;
  int32_t nHeight;
  uint32_t nBgColor;
  uint32_t nFgColor;

 private:
  cQELUIDisplay();
  // The current font, or a smaller size of its file when text is wider than
  // boxWidth at the current size.
  IDirectFBFont* FitFont(const char* text, int boxWidth);
  static cQELUIDisplay* CreateInstance();
};

// The object behind every Disp* wrapper (set by DispInit). While it is NULL the
// wrappers draw nothing and return -1 (DispLoadFont NULL).
extern cQELUIDisplay* g_pUIDisplay;

// The display lock (recursive): held by every member and wrapper.
extern std::recursive_mutex g_DispMutex;

void DispInit(void);
// Deletes the display object; both pointers become NULL.
void DispRelease(void);
int DispCls(void);
int DispFlip(void);
int DispPicture(int x, int y, int w, int h, const char* file);
int DispBox(int x, int y, int w, int h, int c1, int c2);
int DispFrame(int x, int y, int w, int h);
int DispText(int x, int y, int w, int h, int align, const char* text, int fg, int bg);
IDirectFBFont* DispLoadFont(const char* file, int size);
int DispSetFont(IDirectFBFont* font);
int DispSetFgColor(int index);
int DispSetBgColor(int index);
int DispGetSize(int* w, int* h);
