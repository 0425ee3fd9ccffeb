// PNG files for tests, through libpng's simplified API: read a screenshot or a
// printout back as RGBA pixels, write a small picture for the display to draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, row after row

  bool empty() const { return width == 0; }
  // Pixel as 0xRRGGBBAA.
  uint32_t at(int x, int y) const;
};

// The picture in path; empty when it is missing or not a PNG.
PngImage ReadPng(const std::string& path);
// A width x height RGBA picture filled by pixel(x, y) -> 0xRRGGBBAA.
template <typename F>
PngImage MakePng(int width, int height, F pixel) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixel(x, y);
      for (int shift = 24; shift >= 0; shift -= 8) image.rgba.push_back(static_cast<uint8_t>(p >> shift));
    }
  return image;
}
// Written as RGB when every pixel is opaque, else as RGBA.
bool WritePng(const std::string& path, const PngImage& image);
