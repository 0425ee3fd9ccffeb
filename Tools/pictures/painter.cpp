// Layouts of the picture styles: where captions, items, buttons and icons go,
// and which parts are light or dark for the texts the screens draw over them.
#include "painter.h"

#include <algorithm>
#include <string>

namespace pictures {

namespace {

// Captions and labels use kBold; kPlain draws the check mark, the arrows and the panel hint.
const char kBold[] = "koodakbd.ttf";
const char kPlain[] = "yekan.ttf";

// A label that may take two lines: when it does not fit the width at minSize or
// more, it is split at the blank nearest its middle.
bool Label(Canvas& c, const char* font, int size, int x, int y, int w, int h, Align align, const std::string& text,
           uint32_t rgb, int minSize = 15) {
  if (text.empty()) return true;
  int fit = size;
  while (fit > minSize && c.Measure(font, fit, text) > w) --fit;
  if (c.Measure(font, fit, text) <= w) return c.Text(font, fit, x, y, w, h, align, text, rgb);
  size_t best = std::string::npos;
  for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
    if (best == std::string::npos || (i > text.size() / 2 ? i - text.size() / 2 : text.size() / 2 - i) <
                                         (best > text.size() / 2 ? best - text.size() / 2 : text.size() / 2 - best))
      best = i;
  if (best == std::string::npos) return c.Text(font, size, x, y, w, h, align, text, rgb);
  return c.Text(font, size, x, y, w, h / 2, align, text.substr(0, best), rgb) &&
         c.Text(font, size, x, y + h / 2, w, h - h / 2, align, text.substr(best + 1), rgb);
}

// The drawn rectangle of a touch button, clipped to the picture.
struct Rect {
  int x, y, w, h;
};
// Buttons are in touch coordinates, which start above the status bar; the picture starts below it.
// Far edges come from the unclipped rectangle, so a button at y = 0 loses kStatusBar rows of
// height instead of moving down. On a 320 wide canvas, x = 170 with w = 170 is cut to a width of
// 150.
Rect Drawn(const Button& b, const Canvas& c) {
  int x0 = std::max(0, b.x), y0 = std::max(0, b.y - kStatusBar);
  int x1 = std::min(c.width(), b.x + b.w), y1 = std::min(c.height(), b.y - kStatusBar + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Badge(Canvas& c, int cx, int cy, int r, int key, uint32_t disc, uint32_t digit) {
  c.Circle(cx, cy, r, disc);
  return c.Text(kBold, r + 5, cx - r, cy - r, 2 * r + 1, 2 * r + 1, Align::Centre, std::to_string(key), digit);
}

bool Glyph(Canvas& c, const char* font, int cx, int cy, int r, const std::string& text) {
  return c.Text(font, r + 10, cx - r, cy - r - 2, 2 * r + 1, 2 * r + 1, Align::Centre, text, kCard);
}

bool DrawIcon(Canvas& c, Icon icon, int level, int cx, int cy, uint32_t accent, int r = 34) {
  switch (icon) {
    case Icon::None: return true;
    case Icon::Info: c.Circle(cx, cy, r, accent); return Glyph(c, kBold, cx, cy, r, "i");
    case Icon::Warning: c.Circle(cx, cy, r, accent); return Glyph(c, kBold, cx, cy, r, "!");
    case Icon::Error: c.Circle(cx, cy, r, accent); return Glyph(c, kBold, cx, cy, r, "×");
    case Icon::Ok: c.Circle(cx, cy, r, accent); return Glyph(c, kPlain, cx, cy, r, "✓");
    case Icon::Transfer: c.Circle(cx, cy, r, accent); return Glyph(c, kPlain, cx, cy, r, "⇅");
    case Icon::Send: c.Circle(cx, cy, r, accent); return Glyph(c, kPlain, cx, cy, r, "↑");
    case Icon::Receive: c.Circle(cx, cy, r, accent); return Glyph(c, kPlain, cx, cy, r, "↓");
    case Icon::Shift: c.Circle(cx, cy, r, accent); return Glyph(c, kPlain, cx, cy, r, "↻");
    case Icon::Wait:
      c.Circle(cx, cy, r, accent);
      for (int i = -1; i <= 1; ++i) c.Circle(cx + 14 * i, cy, 5, kCard);
      return true;
    case Icon::Card:
      c.RoundRect(cx - 42, cy - 27, 84, 54, 7, accent);
      c.Fill(cx - 42, cy - 15, 84, 10, kDark);
      c.RoundRect(cx - 32, cy + 3, 17, 13, 3, 0xF2C14E);
      return true;
    case Icon::Printer:
      c.Fill(cx - 22, cy - 32, 44, 24, kCard);
      c.RoundRect(cx - 38, cy - 14, 76, 32, 6, accent);
      c.Fill(cx - 22, cy + 8, 44, 24, kCard);
      c.Fill(cx - 16, cy + 16, 32, 2, kLine);
      c.Fill(cx - 16, cy + 22, 24, 2, kLine);
      c.Circle(cx + 26, cy - 4, 3, kCard);
      return true;
    case Icon::Battery:
      c.RoundFrame(cx - 38, cy - 19, 70, 38, 5, 3, kInk, kCard);
      c.Fill(cx + 32, cy - 8, 6, 16, kInk);
      for (int i = 0; i < level; ++i) c.Fill(cx - 33 + i * 16, cy - 14, 13, 28, accent);
      return true;
    case Icon::Lock:
      c.Ring(cx, cy - 10, 18, 6, accent, kPage);
      c.Fill(cx - 18, cy - 10, 36, 10, kPage);
      c.Fill(cx - 18, cy - 12, 6, 12, accent);
      c.Fill(cx + 12, cy - 12, 6, 12, accent);
      c.RoundRect(cx - 28, cy - 2, 56, 38, 6, accent);
      c.Circle(cx, cy + 14, 5, kCard);
      return true;
  }
  return true;
}

// Title band: dark, with an accent line under it.
bool Band(Canvas& c, int height, const std::string& caption, uint32_t accent) {
  c.Fill(0, 0, c.width(), height, kDark);
  c.Fill(0, height - 3, c.width(), 3, accent);
  return Label(c, kBold, 22, 10, 2, c.width() - 20, height - 5, Align::Centre, caption, kCard);
}

bool PageArrows(Canvas& c, const Picture& p) {
  bool ok = true;
  // The drawing call stands before && ok, here and in the loops below, so an earlier failure does
  // not skip later labels.
  if (p.pageUp) ok = c.Text(kPlain, 16, 6, 3, 20, 16, Align::Centre, "▲", kLine) && ok;
  if (p.pageDown) ok = c.Text(kPlain, 16, 6, 19, 20, 16, Align::Centre, "▼", kLine) && ok;
  return ok;
}

bool PaintMessage(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), p.darkFrom, kPage);
  c.Fill(0, p.darkFrom, c.width(), c.height() - p.darkFrom, kDark);
  c.Fill(0, p.darkFrom - 4, c.width(), 4, p.accent);
  if (p.style == Style::Background) {
    c.Fill(0, 0, c.width(), 40, kCard);
    c.Fill(0, 40, c.width(), 1, kLine);
    return true;
  }
  // The top rows stay plain: a titled message screen draws its title there, over
  // the picture.
  return DrawIcon(c, p.icon, p.iconLevel, 160, 70, p.accent, 28) &&
         Label(c, kBold, 20, 10, 100, 300, 26, Align::Centre, p.caption, kInk);
}

bool PaintButtons(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kPage);
  bool ok = Label(c, kBold, 22, 10, 4, 300, 36, Align::Centre, p.caption, p.accent);
  if (!p.subtitle.empty()) ok = Label(c, kBold, 18, 10, 44, 300, 30, Align::Centre, p.subtitle, kInk) && ok;
  for (const Button& b : p.buttons) {
    Rect r = Drawn(b, c);
    c.RoundFrame(r.x + 3, r.y + 3, r.w - 6, r.h - 6, 10, 2, b.colour, kCard);
    ok = DrawIcon(c, b.icon, 0, r.x + r.w / 2, r.y + 44, b.colour) && ok;
    // The label strip is 34 high with radius 17, which makes its ends half circles, and stops 12
    // above the button's bottom.
    int py = r.y + r.h - 46;
    c.RoundRect(r.x + 12, py, r.w - 24, 34, 17, b.colour);
    int textX = r.x + 18, textW = r.w - 36;
    // Key 0 means no digit. The badge ends at r.x + 42 and the text then starts at r.x + 44; its
    // right edge stays at r.x + r.w - 18 in both cases.
    if (b.key != 0) {
      ok = Badge(c, r.x + 30, py + 17, 12, b.key, kCard, b.colour) && ok;
      textX = r.x + 44;
      textW = r.w - 62;
    }
    ok = c.Text(kBold, 20, textX, py, textW, 34, Align::Centre, b.label, kCard) && ok;
  }
  return ok;
}

bool PaintEntry(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kPage);
  bool ok = Band(c, p.band, p.caption, p.accent);
  if (!p.subtitle.empty()) ok = Label(c, kBold, 19, 10, p.band + 4, 300, 28, Align::Centre, p.subtitle, kInk) && ok;
  // fg 2 marks text the screen writes in white, so that field gets a dark inside; other values get
  // a light one. fields is walked, not boxes, because boxes also holds places that need no frame.
  for (const TextBox& b : p.fields) c.RoundFrame(b.x, b.y, b.w, b.h, 8, 2, kBlue, b.fg == 2 ? kDark : kCard);
  // The item serves as a format hint below the field. Items share one position, so a second would
  // print over the first.
  for (const Item& i : p.items) ok = Label(c, kBold, 16, 10, 176, 300, 28, Align::Centre, i.label, kMuted) && ok;
  return ok;
}

bool PaintQuadrants(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kDark);
  bool ok = true;
  for (const Button& b : p.buttons) {
    Rect r = Drawn(b, c);
    c.RoundRect(r.x + 4, r.y + 4, r.w - 8, r.h - 8, 12, b.colour);
    ok = Label(c, kBold, 22, r.x + 10, r.y + 26, r.w - 20, r.h - 32, Align::Centre, b.label, kCard) && ok;
    // The badge may reach into the label's box, so it is drawn last.
    ok = Badge(c, r.x + r.w - 24, r.y + 22, 13, b.key, kCard, b.colour) && ok;
  }
  return ok;
}

bool PaintNumbered(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kPage);
  bool ok = Band(c, p.band, p.caption, p.accent) && PageArrows(c, p);
  // With rowY the screen writes the texts itself, so a row gets a frame and its digit here but no
  // label. boxes[i] must exist for each rowY[i] in use.
  if (!p.rowY.empty()) {
    for (size_t i = 0; i < p.items.size() && i < p.rowY.size(); ++i) {
      const TextBox& b = p.boxes[i];
      c.RoundFrame(56, b.y - 2, 216, b.h + 4, 6, 1, kLine, kCard);
      ok = Badge(c, 292, b.y + b.h / 2, 12, p.items[i].key, p.accent, kCard) && ok;
    }
    return ok;
  }
  const int n = static_cast<int>(p.items.size());
  const int top = p.band + 6;
  // Rows share the height left, at most 42 each. With a band of 40 and a height of 216, four items
  // get 42 and five get 168 / 5 = 33. std::max keeps an empty list from dividing by zero.
  const int rh = std::min(42, (c.height() - top - 2) / std::max(1, n));
  for (int i = 0; i < n; ++i) {
    int y = top + i * rh;
    c.RoundFrame(8, y, 304, rh - 6, 8, 1, kLine, kCard);
    ok = Badge(c, 290, y + (rh - 6) / 2, 12, p.items[static_cast<size_t>(i)].key, p.accent, kCard) && ok;
    ok = Label(c, kBold, 19, 18, y, 252, rh - 6, Align::Right, p.items[static_cast<size_t>(i)].label, kInk) && ok;
  }
  return ok;
}

bool PaintMarker(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kPage);
  c.Fill(0, 0, c.width(), 44, kCard);
  c.Fill(0, 44, c.width(), 3, p.accent);
  bool ok = true;
  const char* arrows[] = {"▲", "▼"};
  for (size_t i = 0; i < p.markerY.size() && i < p.items.size(); ++i) {
    int my = p.markerY[i];
    c.RoundFrame(10, my - 8, 300, 36, 8, 1, kLine, kCard);
    c.Ring(p.markerX + 10, my + 10, 11, 2, kLine, kCard);
    ok = Label(c, kBold, 20, 20, my - 8, p.markerX - 28, 36, Align::Right, p.items[i].label, kInk) && ok;
    ok = c.Text(kPlain, 18, p.markerX + 26, my - 8, 300 - p.markerX - 20, 36, Align::Centre, arrows[i % 2], kMuted) &&
         ok;
  }
  return Label(c, kBold, 16, 10, 180, 300, 28, Align::Centre, p.caption, kMuted) && ok;
}

bool PaintPanel(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kPage);
  bool ok = Band(c, p.band, p.caption, kBlue);
  c.RoundFrame(6, p.band + 4, c.width() - 12, c.height() - p.band - 8, 8, 1, kLine, kCard);
  for (size_t i = 0; i < p.items.size() && i < p.rowY.size(); ++i) {
    int y = p.rowY[i];
    // Boxes come in pairs, count and then amount, so row i starts at 2 * i. A picture that fills
    // rowY has to keep to this.
    const TextBox& row = p.boxes[2 * i];
    ok = Badge(c, 298, y + row.h / 2, 10, p.items[i].key, kBlue, kCard) && ok;
    ok = c.Text(kBold, 18, 232, y, 54, row.h, Align::Right, p.items[i].label, kInk) && ok;
    if (i + 1 < p.items.size()) c.Fill(14, y + row.h + 2, c.width() - 28, 1, kLine);
  }
  if (!p.rowY.empty()) {
    // The headings stand one row height plus 2 above the first row.
    int hy = p.rowY[0] - p.boxes[0].h - 2;
    ok = Label(c, kBold, 15, 85, hy, 145, p.boxes[0].h, Align::Right, "تعداد", kMuted) && ok;
    ok = Label(c, kBold, 15, 15, hy, 145, p.boxes[0].h, Align::Left, "مبلغ", kMuted) && ok;
  }
  if (!p.subtitle.empty())
    ok = c.Text(kPlain, 16, 10, c.height() - 32, 300, 26, Align::Centre, p.subtitle, kMuted) && ok;
  return ok;
}

bool PaintIdle(const Picture& p, Canvas& c) {
  c.Gradient(0, 0, c.width(), c.height(), p.accent, kDark);
  c.RoundRect(156, 4, 160, 150, 12, kDark);
  // This covers the rounded lower corners of the panel above, so both join into one dark area.
  c.Fill(0, 132, c.width(), c.height() - 132, kDark);
  c.RoundRect(10, 12, 136, 106, 12, kCard);
  c.Circle(78, 34, 12, p.accent);
  return Label(c, kBold, 19, 16, 50, 124, 64, Align::Centre, p.caption, kInk);
}

bool PaintSplash(const Picture& p, Canvas& c) {
  c.Gradient(0, 0, c.width(), c.height(), kDark, p.accent);
  c.Circle(160, 66, 44, kCard);
  c.Circle(160, 66, 36, p.accent);
  c.RoundRect(136, 52, 48, 30, 5, kCard);
  c.Fill(136, 58, 48, 6, kDark);
  bool ok = Label(c, kBold, 24, 10, 124, 300, 40, Align::Centre, p.caption, kCard);
  if (!p.subtitle.empty()) ok = Label(c, kBold, 18, 10, 166, 300, 30, Align::Centre, p.subtitle, kLine) && ok;
  return ok;
}

bool PaintLogo(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), 0xFFFFFF);
  c.RoundFrame(2, 2, c.width() - 4, c.height() - 4, 12, 3, 0x000000, 0xFFFFFF);
  c.Circle(36, c.height() / 2, 20, 0x000000);
  c.RoundRect(24, c.height() / 2 - 8, 24, 16, 3, 0xFFFFFF);
  return Label(c, kBold, 24, 62, 8, c.width() - 72, c.height() - 16, Align::Centre, p.caption, 0x000000);
}

bool PaintEditBox(const Picture& p, Canvas& c) {
  // An empty caption asks for the field frame; with a caption the same style gives a solid button.
  if (p.caption.empty()) {
    c.Fill(0, 0, c.width(), c.height(), kPage);
    c.RoundFrame(0, 0, c.width(), c.height(), 8, 2, kBlue, kDark);
    return true;
  }
  c.Fill(0, 0, c.width(), c.height(), kPage);
  c.RoundRect(0, 0, c.width(), c.height(), 12, p.accent);
  return Label(c, kBold, 22, 2, 2, c.width() - 4, c.height() - 4, Align::Centre, p.caption, kCard);
}

bool PaintTile(const Picture& p, Canvas& c) {
  c.Fill(0, 0, c.width(), c.height(), kDark);
  c.RoundRect(3, 3, c.width() - 6, c.height() - 6, 10, p.accent);
  return Label(c, kBold, 20, 8, 18, c.width() - 16, 40, Align::Centre, p.caption, kCard) &&
         Label(c, kBold, 16, 8, 62, c.width() - 16, 30, Align::Centre, p.subtitle, kPage);
}

}  // namespace

bool Paint(const Picture& p, Canvas& c) {
  switch (p.style) {
    case Style::Message:
    case Style::Background: return PaintMessage(p, c);
    case Style::Header:
      c.Fill(0, 0, c.width(), c.height(), kDark);
      c.Fill(0, c.height() - 3, c.width(), 3, kBlue);
      return true;
    case Style::Buttons: return PaintButtons(p, c);
    case Style::Entry: return PaintEntry(p, c);
    case Style::Quadrants: return PaintQuadrants(p, c);
    case Style::Numbered: return PaintNumbered(p, c);
    case Style::Marker: return PaintMarker(p, c);
    case Style::MarkerIcon:
      c.Fill(0, 0, c.width(), c.height(), kCard);
      c.Circle(10, 10, 8, p.accent);
      c.Circle(10, 10, 3, kCard);
      return true;
    case Style::Panel: return PaintPanel(p, c);
    case Style::Idle: return PaintIdle(p, c);
    case Style::Splash: return PaintSplash(p, c);
    case Style::Logo: return PaintLogo(p, c);
    case Style::EditBox: return PaintEditBox(p, c);
    case Style::Tile: return PaintTile(p, c);
  }
  return false;
}

}  // namespace pictures
