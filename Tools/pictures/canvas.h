// A drawing surface for the picture generator: filled shapes and Farsi labels on
// a DirectFB surface in system memory, read back as pixels for the PNG writer.
#pragma once

#include <directfb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace pictures {

// Text placement inside a box: horizontally, and always centred vertically.
enum class Align { Left, Centre, Right };

// The fonts the pictures use, by the file names a terminal home links.
class FontSet {
 public:
  explicit FontSet(std::string dir) : dir_(std::move(dir)) {}
  // The font file at size pixels (cached by the platform), or nullptr.
  IDirectFBFont* Get(const std::string& file, int size) const;
  // Line height of that font, 0 when it cannot be loaded.
  int Height(const std::string& file, int size) const;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// One label as drawn: the font file and the visual-order text handed to it.
struct DrawnText {
  std::string font;
  std::string visual;
};

class Canvas {
 public:
  Canvas(IDirectFB* dfb, const FontSet& fonts, int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return surface_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  void Fill(int x, int y, int w, int h, uint32_t rgb);
  // Filled rectangle with corners of radius r.
  void RoundRect(int x, int y, int w, int h, int r, uint32_t rgb);
  // A rounded frame of thickness t around a filled interior.
  void RoundFrame(int x, int y, int w, int h, int r, int t, uint32_t border, uint32_t fill);
  void Circle(int cx, int cy, int r, uint32_t rgb);
  void Ring(int cx, int cy, int r, int t, uint32_t rgb, uint32_t inside);
  // Vertical blend from top to bottom colour over the rectangle.
  void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);

  // Draws text (logical order, UTF-8) in visual order within the box, at the
  // largest size from size down to 10 pixels that fits its width. Returns false
  // when the text cannot be put into visual order or the font is missing.
  bool Text(const std::string& font, int size, int x, int y, int w, int h, Align align, const std::string& text,
            uint32_t rgb);
  // Text already in visual order (Latin names of the contact sheet).
  bool PlainText(const std::string& font, int size, int x, int y, int w, int h, Align align, const std::string& text,
                 uint32_t rgb);

  // Width of text in visual order at that size, -1 when it cannot be measured.
  int Measure(const std::string& font, int size, const std::string& text) const;

  // Copies another canvas in at (x, y).
  void Blit(const Canvas& other, int x, int y);

  pc::Image Capture() const;
  const std::vector<DrawnText>& texts() const { return texts_; }

 private:
  bool DrawVisual(const std::string& font, int size, int x, int y, int w, int h, Align align, const std::string& visual,
                  uint32_t rgb);
  void Span(int x, int y, int w, uint32_t rgb);

  IDirectFB* dfb_;
  const FontSet& fonts_;
  int width_;
  int height_;
  IDirectFBSurface* surface_ = nullptr;
  std::vector<DrawnText> texts_;
};

}  // namespace pictures
