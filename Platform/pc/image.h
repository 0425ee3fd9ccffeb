// Pixels out of DirectFB surfaces and into PNG files (screenshots and printouts).
#pragma once

#include <directfb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// Pixels as 0xAARRGGBB, row after row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// A new w x h ARGB surface in system memory, or nullptr.
IDirectFBSurface* new_argb_surface(IDirectFB* dfb, int w, int h);

// The w x h rectangle of surface at (x, y), converted from the surface's pixel
// format; parts outside the surface are pad (0xAARRGGBB). Empty on failure.
Image capture_surface(IDirectFB* dfb, IDirectFBSurface* surface, int x, int y, int w, int h, uint32_t pad);

// Writes image as an 8-bit RGB PNG. The file appears whole or not at all (written
// beside it, then renamed), so a reader never sees half a picture.
bool write_png(const std::string& path, const Image& image);

}  // namespace pc
