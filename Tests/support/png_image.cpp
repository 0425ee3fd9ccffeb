/*
 * Converts between PNG files and the in-memory RGBA picture with libpng's png_image calls. Reading
 * asks libpng for RGBA whatever the file holds, so at() can rely on 4 bytes a pixel. Writing drops
 * the alpha channel when it carries no information.
 */
#include "png_image.h"

#include <png.h>

uint32_t PngImage::at(int x, int y) const {
  // Rows follow each other without padding: in a 10-wide picture, (3, 2) starts at byte (2 * 10 +
  // 3) * 4 = 92. x and y must lie inside the picture.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

PngImage ReadPng(const std::string& path) {
  PngImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return image;
  }
  // The size is filled in after the pixels were read, so a failed read returns a picture that is
  // still empty().
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba = std::move(pixels);
  return image;
}

bool WritePng(const std::string& path, const PngImage& image) {
  bool opaque = true;
  // Alpha sits at bytes 3, 7, 11 and so on; one value below 0xFF keeps the whole file RGBA.
  for (size_t i = 3; i < image.rgba.size(); i += 4) opaque = opaque && image.rgba[i] == 0xFF;
  std::vector<uint8_t> rgb;
  if (opaque)
    for (size_t i = 0; i < image.rgba.size(); ++i)
      if (i % 4 != 3) rgb.push_back(image.rgba[i]);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  const void* data = opaque ? static_cast<const void*>(rgb.data()) : image.rgba.data();
  return png_image_write_to_file(&png, path.c_str(), 0, data, 0, nullptr) != 0;
}
