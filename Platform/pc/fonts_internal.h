// Font cache internals shared with the display (which reports the file and size of
// the font each text was drawn with).
#pragma once

#include <directfb.h>

#include <string>

namespace pc {

struct FontInfo {
  std::string file;  // as the application named it
  int size = 0;
};

// File and size of a cached font; empty file when the font is not in the cache.
FontInfo font_info(IDirectFBFont* font);

// The path to load for file: file itself when it exists, else the file of the same
// name in the terminal's fonts folder (a terminal's system fonts live there on a PC).
std::string resolve_font_path(const std::string& file);

}  // namespace pc
