// TrueType fonts through DirectFB's FreeType provider, cached by file name, pixel
// size and attributes. The cache holds one reference to each font; callers that
// keep a font beyond a dfb_destroy_font (the display does) add their own.
#include <directfb.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "dfb.h"
#include "fonts_internal.h"
#include "pc_internal.h"

namespace {

// Hands out DirectFB fonts from one list guarded by g_mutex, so that a repeated request for the
// same file, size and attributes gets the font already loaded. dfb_create_font adds entries, the
// getters only search them, and dfb_destroy_font removes one and releases its reference. Entries
// keep the name the caller gave, not the path it resolved to, so lookups and font_info go by that
// name.
struct CachedFont {
  std::string file;
  int size;
  int attributes;
  IDirectFBFont* font;
};

std::mutex g_mutex;
std::vector<CachedFont> g_fonts;  // in order of creation

// The caller must hold g_mutex. Locking it here would hang, since std::mutex is not recursive.
IDirectFBFont* FindLocked(const std::string& file, int size, int attributes) {
  for (const CachedFont& f : g_fonts)
    if (f.size == size && f.attributes == attributes && f.file == file) return f.font;
  return nullptr;
}

}  // namespace

namespace pc {

std::string resolve_font_path(const std::string& file) {
  if (file.empty() || access(file.c_str(), R_OK) == 0) return file;
  std::string::size_type slash = file.rfind('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  std::string local = home_path("fonts") + "/" + name;
  // When neither place has a readable file the original name goes back, and the failure shows up
  // in CreateFont.
  return access(local.c_str(), R_OK) == 0 ? local : file;
}

FontInfo font_info(IDirectFBFont* font) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const CachedFont& f : g_fonts)
    if (f.font == font) return {f.file, f.size};
  return {};
}

}  // namespace pc

extern "C" {

IDirectFBFont* dfb_get_font_by_file(const char* file, int size, int attributes) {
  if (file == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  return FindLocked(file, size, attributes);
}

IDirectFBFont* dfb_create_font(const char* file, int size, int attributes) {
  if (file == nullptr || size <= 0) return nullptr;
  IDirectFB* dfb = dfb_get_directfb();
  if (dfb == nullptr) return nullptr;
  // Held from the lookup to the push_back, so two threads asking for the same new font cannot both
  // load it.
  std::lock_guard<std::mutex> lock(g_mutex);
  // A hit adds no reference: however often a font was requested here, one dfb_destroy_font ends
  // the cache's hold on it.
  if (IDirectFBFont* cached = FindLocked(file, size, attributes)) return cached;

  DFBFontDescription desc{};
  desc.flags = DFDESC_HEIGHT;
  desc.height = size;
  if (attributes != 0) {
    desc.flags = static_cast<DFBFontDescriptionFlags>(desc.flags | DFDESC_ATTRIBUTES);
    desc.attributes = static_cast<DFBFontAttributes>(attributes);
  }
  std::string path = pc::resolve_font_path(file);
  IDirectFBFont* font = nullptr;
  if (dfb->CreateFont(dfb, path.c_str(), &desc, &font) != DFB_OK) return nullptr;
  g_fonts.push_back({file, size, attributes, font});
  return font;
}

IDirectFBFont* dfb_get_font(int size, int attributes) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The file is not compared, so the earliest created font of this size and attributes wins.
  for (const CachedFont& f : g_fonts)
    if (f.size == size && f.attributes == attributes) return f.font;
  return nullptr;
}

int dfb_destroy_font(IDirectFBFont* font) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = std::find_if(g_fonts.begin(), g_fonts.end(), [font](const CachedFont& f) { return f.font == font; });
  // A font not in the list is refused without a Release, so destroying the same font twice returns
  // -1 the second time.
  if (font == nullptr || it == g_fonts.end()) return -1;
  g_fonts.erase(it);
  font->Release(font);
  return 0;
}

}  // extern "C"
