// The platform's status bar: a dark strip above the drawing area with one slot per
// icon. Icons 8 and 9 are the up and down arrows of paged lists; the others are
// marks in colours of their own.
#include <cstdint>

#include "display_internal.h"

namespace pc {

namespace {

constexpr int kSlot = 20;  // slot width; icon n sits in slot n - 1
constexpr int kIcon = 14;

const uint32_t kIconColours[] = {0x40C040, 0xE0E0E0, 0xF0A020, 0x40A0F0, 0xF04040,
                                 0xC060F0, 0x60E0E0, 0xFFFFFF, 0xFFFFFF, 0xF0F040};

void SetRgb(IDirectFBSurface* s, uint32_t rgb) {
  s->SetColor(s, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
}

}  // namespace

void draw_status_bar(IDirectFBSurface* screen, uint32_t icons) {
  screen->SetDrawingFlags(screen, DSDRAW_NOFX);
  SetRgb(screen, 0x303030);
  screen->FillRectangle(screen, 0, 0, kScreenWidth, kStatusBarHeight);
  for (int n = 1; n <= kMaxIcon; ++n) {
    if ((icons >> n & 1u) == 0) continue;
    int x = 3 + (n - 1) * kSlot;
    int y = (kStatusBarHeight - kIcon) / 2;
    SetRgb(screen, kIconColours[(n - 1) % (sizeof kIconColours / sizeof kIconColours[0])]);
    if (n == 8)
      screen->FillTriangle(screen, x + kIcon / 2, y, x, y + kIcon - 1, x + kIcon - 1, y + kIcon - 1);
    else if (n == 9)
      screen->FillTriangle(screen, x, y, x + kIcon - 1, y, x + kIcon / 2, y + kIcon - 1);
    else
      screen->FillRectangle(screen, x, y, kIcon, kIcon);
  }
}

}  // namespace pc
