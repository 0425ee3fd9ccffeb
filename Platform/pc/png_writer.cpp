// Writes ARGB pixels as an 8-bit RGB PNG with libpng, atomically.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image.h"

namespace pc {

bool write_png(const std::string& path, const Image& image) {
  // The loop and libpng both rely on width times height pixels being present. This also refuses
  // the empty image that capture_surface returns on failure.
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return false;
  std::vector<png_byte> rgb(image.argb.size() * 3);
  for (size_t i = 0; i < image.argb.size(); ++i) {
    uint32_t p = image.argb[i];
    // Each cast keeps the low 8 bits: 0xFF102030 gives 0x10, 0x20, 0x30, and alpha is dropped.
    rgb[3 * i] = static_cast<png_byte>(p >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(p >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(p);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // Beside the target, so the rename stays on one file system and replaces path in one step.
  std::string temp = path + ".part";
  if (!png_image_write_to_file(&png, temp.c_str(), 0, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    std::remove(temp.c_str());
    return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace pc
