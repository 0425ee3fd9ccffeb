// Reads a rectangle of any DirectFB surface as ARGB pixels: DirectFB converts the
// format by blitting into a system-memory ARGB surface, which is then read.
#include <cstring>

#include "image.h"

namespace pc {

// The caller owns the returned surface and must Release it; null means that creation failed.
IDirectFBSurface* new_argb_surface(IDirectFB* dfb, int w, int h) {
  DFBSurfaceDescription desc{};
  desc.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT | DSDESC_CAPS);
  desc.width = w;
  desc.height = h;
  desc.pixelformat = DSPF_ARGB;
  desc.caps = DSCAPS_SYSTEMONLY;
  IDirectFBSurface* surface = nullptr;
  return dfb->CreateSurface(dfb, &desc, &surface) == DFB_OK ? surface : nullptr;
}

// On success the image is exactly w by h, with pad wherever the rectangle lies outside the
// surface. On failure its argb is empty, which callers test.
Image capture_surface(IDirectFB* dfb, IDirectFBSurface* surface, int x, int y, int w, int h, uint32_t pad) {
  Image image;
  if (dfb == nullptr || surface == nullptr || w <= 0 || h <= 0) return image;
  IDirectFBSurface* copy = new_argb_surface(dfb, w, h);
  if (copy == nullptr) return image;

  copy->Clear(copy, (pad >> 16) & 0xFF, (pad >> 8) & 0xFF, pad & 0xFF, pad >> 24);
  // A plain copy without blending, so source pixels, alpha included, replace the pad colour.
  copy->SetBlittingFlags(copy, DSBLIT_NOFX);
  int sw = 0;
  int sh = 0;
  surface->GetSize(surface, &sw, &sh);
  DFBRectangle source{x, y, w, h};
  // For x = -5 and w = 20 the source becomes x = 0, w = 15, and the blit below lands at 0 - (-5) =
  // 5, leaving 5 pad columns on the left.
  if (source.x < 0) source.w += source.x, source.x = 0;
  if (source.y < 0) source.h += source.y, source.y = 0;
  if (source.x + source.w > sw) source.w = sw - source.x;
  if (source.y + source.h > sh) source.h = sh - source.y;
  // A rectangle wholly outside the surface skips the blit and yields pad only.
  if (source.w > 0 && source.h > 0) copy->Blit(copy, surface, &source, source.x - x, source.y - y);

  void* data = nullptr;
  int pitch = 0;
  if (copy->Lock(copy, DSLF_READ, &data, &pitch) == DFB_OK) {
    image.width = w;
    image.height = h;
    image.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Row by row, because pitch may be larger than w * 4 bytes while the image has no gaps between
    // rows.
    for (int row = 0; row < h; ++row)
      std::memcpy(&image.argb[static_cast<size_t>(row) * static_cast<size_t>(w)],
                  static_cast<const char*>(data) + static_cast<ptrdiff_t>(row) * pitch,
                  static_cast<size_t>(w) * sizeof(uint32_t));
    copy->Unlock(copy);
  }
  copy->Release(copy);
  return image;
}

}  // namespace pc
