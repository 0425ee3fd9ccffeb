// Further entry screens: the layout of UiGetInput (header, title, two lines) and
// one run of the edit field in the box (10, 140, 300, 40) with a 2-pixel border.
#include "FieldEntryScreens.h"

#include <mutex>

#include "InputScreens.h"
#include "QELUIDisplay.h"
#include "VisualText.h"

#define FONT_KOODAK "../fonts/koodakbd.ttf"
#define ALIGN_CENTRE 1
#define DATE_DASHED_FORMAT "XX-XX-XX"

// Draws header, title (fg on bg) and the two lines, flips; returns the field font.
static IDirectFBFont* DrawEntryScreen(const char* title, const char* line1, const char* line2, int titleFg,
                                      int titleBg) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont(FONT_KOODAK, 26);
  int fh = 26;
  if (font != NULL) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  DispPicture(0, 0, 320, 35, Bmp_Display_Header);
  if (title != NULL && title[0] != 0) DispText(10, 2, 300, 35, ALIGN_CENTRE, ToVisualText(title), titleFg, titleBg);
  if (line1 != NULL && line1[0] != 0) DispText(10, fh + 40, 300, fh, ALIGN_CENTRE, ToVisualText(line1), 1, 2);
  if (line2 != NULL && line2[0] != 0) DispText(10, 2 * fh + 43, 300, fh, ALIGN_CENTRE, ToVisualText(line2), 1, 2);
  DispFlip();
  return font;
}

EntryResult UiGetMaskedInput(const char* title, const char* line1, const char* line2, int32_t minLen, int32_t maxLen,
                             char* buffer) {
  IDirectFBFont* font = DrawEntryScreen(title, line1, line2, 2, 0);
  return UiRunEditField(buffer, ENTRY_MASKED | INPUT_DIGITS, minLen, maxLen, NULL, "*", 2, 20, 10, 140, 300, 40, font);
}

EntryResult UiGetInputMode(const char* title, const char* line1, const char* line2, const char* unused, int32_t minLen,
                           int32_t maxLen, int32_t modes, char* buffer) {
  (void)unused;
  IDirectFBFont* font = DrawEntryScreen(title, line1, line2, 1, 12);
  return UiRunEditField(buffer, modes, minLen, maxLen, NULL, NULL, 2, 30, 10, 140, 300, 40, font);
}

EntryResult UiGetDateDashed(const char* title, const char* line1, int32_t minLen, int32_t maxLen, char* buffer) {
  IDirectFBFont* font = DrawEntryScreen(title, line1, NULL, 2, 0);
  return UiRunEditField(buffer, INPUT_DIGITS, minLen, maxLen, DATE_DASHED_FORMAT, NULL, 2, 20, 10, 140, 300, 40, font);
}
