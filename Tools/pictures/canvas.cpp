// Shapes and labels on a DirectFB surface. Labels go through ToVisualText, as the
// application's own texts do, and through the fonts a terminal home links.
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "VisualText.h"
#include "dfb.h"

namespace pictures {

namespace {

// Colours are 0xRRGGBB. The cast keeps the low eight bits, so 0x6B7785 yields 0x6B, 0x77 and 0x85,
// and bits above 23 are ignored.
uint8_t R(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
uint8_t G(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
uint8_t B(uint32_t rgb) { return static_cast<uint8_t>(rgb); }

// Half width of a disc of radius r at row offset dy (integer, so output is exact).
int HalfWidth(int r, int dy) {
  int rest = r * r - dy * dy;
  if (rest < 0) return -1;
  // The floating-point root can land one off, so the loops settle on the largest h with h * h <=
  // rest. For r = 5 and dy = 2, rest is 21 and h is 4.
  int h = static_cast<int>(std::sqrt(static_cast<double>(rest)));
  while ((h + 1) * (h + 1) <= rest) ++h;
  while (h * h > rest) --h;
  return h;
}

}  // namespace

IDirectFBFont* FontSet::Get(const std::string& file, int size) const {
  std::string path = dir_ + "/" + file;
  // The lookup comes first so that a font already loaded is reused: DrawVisual asks again for each
  // size it tries.
  IDirectFBFont* font = dfb_get_font_by_file(path.c_str(), size, 0);
  return font != nullptr ? font : dfb_create_font(path.c_str(), size, 0);
}

int FontSet::Height(const std::string& file, int size) const {
  IDirectFBFont* font = Get(file, size);
  int h = 0;
  if (font != nullptr) font->GetHeight(font, &h);
  return h;
}

// fonts is kept as a reference, so the FontSet has to outlive the canvas.
Canvas::Canvas(IDirectFB* dfb, const FontSet& fonts, int width, int height)
    : dfb_(dfb), fonts_(fonts), width_(width), height_(height) {
  if (dfb_ != nullptr) surface_ = pc::new_argb_surface(dfb_, width, height);
  if (surface_ != nullptr) surface_->Clear(surface_, 0, 0, 0, 0xFF);
}

Canvas::~Canvas() {
  if (surface_ != nullptr) surface_->Release(surface_);
}

void Canvas::Fill(int x, int y, int w, int h, uint32_t rgb) {
  // Shapes end up here. Dropping empty and negative sizes lets them pass computed widths
  // unchecked.
  if (surface_ == nullptr || w <= 0 || h <= 0) return;
  // DrawVisual leaves blending switched on, so the flags are set again before the rectangle.
  surface_->SetDrawingFlags(surface_, DSDRAW_NOFX);
  surface_->SetColor(surface_, R(rgb), G(rgb), B(rgb), 0xFF);
  surface_->FillRectangle(surface_, x, y, w, h);
}

void Canvas::Span(int x, int y, int w, uint32_t rgb) { Fill(x, y, w, 1, rgb); }

void Canvas::RoundRect(int x, int y, int w, int h, int r, uint32_t rgb) {
  // The radius is cut to half the shorter side, or the corner rows would overlap. With h = 34 and
  // r = 17 the corner rows cover the whole height and the centre Fill gets height 0.
  r = std::max(0, std::min(r, std::min(w, h) / 2));
  for (int row = 0; row < r; ++row) {
    int inset = r - HalfWidth(r, r - row);
    Span(x + inset, y + row, w - 2 * inset, rgb);
    Span(x + inset, y + h - 1 - row, w - 2 * inset, rgb);
  }
  Fill(x, y + r, w, h - 2 * r, rgb);
}

void Canvas::RoundFrame(int x, int y, int w, int h, int r, int t, uint32_t border, uint32_t fill) {
  RoundRect(x, y, w, h, r, border);
  RoundRect(x + t, y + t, w - 2 * t, h - 2 * t, std::max(0, r - t), fill);
}

void Canvas::Circle(int cx, int cy, int r, uint32_t rgb) {
  for (int dy = -r; dy <= r; ++dy) {
    int half = HalfWidth(r, dy);
    Span(cx - half, cy + dy, 2 * half + 1, rgb);
  }
}

void Canvas::Ring(int cx, int cy, int r, int t, uint32_t rgb, uint32_t inside) {
  Circle(cx, cy, r, rgb);
  // The middle is overpainted, not left open: what lay beneath the ring is lost.
  Circle(cx, cy, r - t, inside);
}

void Canvas::Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
  for (int row = 0; row < h; ++row) {
    // The weights add up to h - 1, so from two rows up the first row is exactly top and the last
    // exactly bottom.
    auto mix = [&](uint8_t a, uint8_t b) {
      return static_cast<uint32_t>((a * (h - 1 - row) + b * row) / std::max(1, h - 1));
    };
    uint32_t c = mix(R(top), R(bottom)) << 16 | mix(G(top), G(bottom)) << 8 | mix(B(top), B(bottom));
    Span(x, y + row, w, c);
  }
}

bool Canvas::Text(const std::string& font, int size, int x, int y, int w, int h, Align align, const std::string& text,
                  uint32_t rgb) {
  const char* visual = ToVisualText(text.c_str());
  if (visual == nullptr || (visual[0] == '\0' && !text.empty())) return false;
  return DrawVisual(font, size, x, y, w, h, align, visual, rgb);
}

bool Canvas::PlainText(const std::string& font, int size, int x, int y, int w, int h, Align align,
                       const std::string& text, uint32_t rgb) {
  return DrawVisual(font, size, x, y, w, h, align, text, rgb);
}

bool Canvas::DrawVisual(const std::string& font, int size, int x, int y, int w, int h, Align align,
                        const std::string& visual, uint32_t rgb) {
  if (surface_ == nullptr) return false;
  IDirectFBFont* f = nullptr;
  int width = 0;
  for (int s = size; s >= 10; --s) {
    f = fonts_.Get(font, s);
    if (f == nullptr) return false;
    f->GetStringWidth(f, visual.c_str(), -1, &width);
    if (width <= w) break;
  }
  // A size below the smallest tried draws nothing.
  if (f == nullptr) return false;
  int fh = 0;
  f->GetHeight(f, &fh);
  int tx = align == Align::Left ? x : align == Align::Right ? x + w - width : x + (w - width) / 2;
  int ty = y + (h - fh) / 2;
  surface_->SetFont(surface_, f);
  surface_->SetColor(surface_, R(rgb), G(rgb), B(rgb), 0xFF);
  surface_->SetDrawingFlags(surface_, DSDRAW_BLEND);
  surface_->DrawString(surface_, visual.c_str(), -1, tx, ty, DSTF_TOPLEFT);
  texts_.push_back({font, visual});
  return true;
}

int Canvas::Measure(const std::string& font, int size, const std::string& text) const {
  const char* visual = ToVisualText(text.c_str());
  IDirectFBFont* f = fonts_.Get(font, size);
  // Label relies on -1 passing its width test, so that Text is then called and reports the
  // failure.
  if (visual == nullptr || f == nullptr) return -1;
  int width = 0;
  f->GetStringWidth(f, visual, -1, &width);
  return width;
}

void Canvas::Blit(const Canvas& other, int x, int y) {
  if (surface_ == nullptr || other.surface_ == nullptr) return;
  surface_->SetBlittingFlags(surface_, DSBLIT_NOFX);
  surface_->Blit(surface_, other.surface_, nullptr, x, y);
}

pc::Image Canvas::Capture() const {
  pc::Image image = pc::capture_surface(dfb_, surface_, 0, 0, width_, height_, 0xFF000000);
  // Every pixel is written opaque; the alpha byte is fixed so the output never
  // depends on how the blender rounds it.
  for (uint32_t& p : image.argb) p |= 0xFF000000u;
  return image;
}

}  // namespace pictures
