// The terminal's display on DirectFB surfaces: a 320x216 back buffer the
// application draws into, and the published 320x240 screen (status bar on top, the
// back buffer's copy below) that lcdFlip updates. One lock serialises every call,
// since worker threads draw too. Beside the pixels the display keeps the draw list
// of each frame for the control channel. Pictures are decoded once at the size they
// are drawn and kept (picture_cache.h).
#include <directfb.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dfb.h"
#include "display_frame.h"
#include "display_internal.h"
#include "fonts_internal.h"
#include "image.h"
#include "lcd.h"
#include "pc_internal.h"
#include "picture_cache.h"

namespace {

using pc::DrawItem;

struct Display {
  std::mutex mutex;
  bool started = false;
  IDirectFB* dfb = nullptr;
  IDirectFBSurface* back = nullptr;   // the drawing area
  IDirectFBSurface* front = nullptr;  // the published screen
  uint32_t fg = 0x000000FF;
  uint32_t bg = 0xFFFFFFFF;
  IDirectFBFont* line_font = nullptr;  // lcdSetFont
  pc::FontInfo line_info;
  IDirectFBFont* ext_font = nullptr;  // lcdSetFontExt
  pc::FontInfo ext_info;
  unsigned int ext_mode = 0;
  pc::DrawList drawing;    // since the last lcdCls
  pc::DrawList published;  // as of the last lcdFlip
  pc::FrameState state;
  pc::PictureCache pictures;
};

// Never destroyed: worker threads may still draw while the process exits.
Display& TheDisplay() {
  static Display* display = new Display;
  return *display;
}

// The caller holds the lock. The blit starts below the status bar, and the bar is then redrawn
// from the icon bits, so application drawing cannot reach it.
void Publish(Display& d) {
  d.front->SetBlittingFlags(d.front, DSBLIT_NOFX);
  d.front->Blit(d.front, d.back, nullptr, 0, pc::kStatusBarHeight);
  pc::draw_status_bar(d.front, d.state.icons);
}

// Brings the display up on first use; false when DirectFB is not available.
bool Start(Display& d) {
  if (d.started) return d.back != nullptr;
  d.started = true;
  d.dfb = dfb_get_directfb();
  if (d.dfb == nullptr) return false;
  d.back = pc::new_argb_surface(d.dfb, pc::kAreaWidth, pc::kAreaHeight);
  d.front = pc::new_argb_surface(d.dfb, pc::kScreenWidth, pc::kScreenHeight);
  if (d.back == nullptr || d.front == nullptr) {
    if (d.back != nullptr) d.back->Release(d.back);
    if (d.front != nullptr) d.front->Release(d.front);
    d.back = d.front = nullptr;
    return false;
  }
  d.state.light = 1;
  const char* cache = std::getenv("QEL_PICTURE_CACHE");
  if (cache != nullptr && (std::strcmp(cache, "off") == 0 || std::strcmp(cache, "0") == 0))
    d.pictures.set_enabled(false);
  d.back->Clear(d.back, 0xFF, 0xFF, 0xFF, 0xFF);
  Publish(d);
  return true;
}

// Runs f on the started display under the display lock; -1 when it cannot start.
template <typename F>
int WithDisplay(F f) {
  // The mutex is not recursive, so f must work on the Display it is given and must not call an lcd
  // function, which would deadlock.
  Display& d = TheDisplay();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!Start(d)) return -1;
  return f(d);
}

// The casts keep the low eight bits after the shift: 0x11223344 gives red 0x11, green 0x22, blue
// 0x33 and alpha 0x44.
uint8_t Red(uint32_t c) { return static_cast<uint8_t>(c >> 24); }
uint8_t Green(uint32_t c) { return static_cast<uint8_t>(c >> 16); }
uint8_t Blue(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t Alpha(uint32_t c) { return static_cast<uint8_t>(c); }

// Sets the drawing colour; a colour that is not opaque is blended.
void UseColour(IDirectFBSurface* s, uint32_t c) {
  s->SetColor(s, Red(c), Green(c), Blue(c), Alpha(c));
  s->SetDrawingFlags(s, Alpha(c) == 0xFF ? DSDRAW_NOFX : DSDRAW_BLEND);
}

// Paints the rectangle in the background colour, made opaque: the screen has
// nothing behind it to show through.
void Clear(Display& d, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // A background of 0x20406000 is painted as 0x204060FF; d.bg itself keeps its alpha, which
  // inverse text still uses.
  UseColour(d.back, d.bg | 0xFF);
  d.back->FillRectangle(d.back, x, y, w, h);
  d.drawing.cover(x, y, w, h);
}

// The new font is referenced before the old one is released, so setting the font already in the
// slot cannot drop its last reference.
void Keep(IDirectFBFont*& slot, IDirectFBFont* font) {
  if (font != nullptr) font->AddRef(font);
  if (slot != nullptr) slot->Release(slot);
  slot = font;
}

// Empty pieces are kept: "a\n" gives "a" and "", and an empty text gives one empty line, so the
// result has at least one entry.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return lines;
    start = nl + 1;
  }
}

int DrawText(Display& d, int x, int y, unsigned int mode, const std::string& text) {
  // One bit shared with ext_mode is enough to choose ext_font. Otherwise line_font is used, or
  // ext_font again when no line font is set.
  bool ext = (mode & d.ext_mode) != 0 && d.ext_font != nullptr;
  IDirectFBFont* font = ext ? d.ext_font : d.line_font != nullptr ? d.line_font : d.ext_font;
  const pc::FontInfo& info = font == d.ext_font ? d.ext_info : d.line_info;

  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.at_x = x;
  item.at_y = y;
  item.mode = mode;
  item.text = text;
  bool inverse = (mode & LCD_MODE_INVERSE) != 0;
  // The swapped colours go into the item, so the draw list shows what was painted and not what was
  // set.
  item.fg = inverse ? d.bg : d.fg;
  item.bg = inverse ? d.fg : d.bg;
  // In row mode y counts rows, so row 2 starts at 2 * LCD_ROW_HEIGHT; at_y keeps the caller's
  // number.
  int top = (mode & LCD_MODE_ROW) != 0 ? y * LCD_ROW_HEIGHT : y;
  item.x = x;
  item.y = top;
  if (font == nullptr) {  // nothing to draw with: listed, not drawn
    d.drawing.add(std::move(item));
    return 0;
  }
  item.font = info.file;
  item.size = info.size;

  int height = 0;
  font->GetHeight(font, &height);
  // Text is glyphs only, so that it reads over pictures; inverse text brings its
  // own box.
  bool box = inverse;
  // Starting from the opposite edges lets min and max grow the union of the lines: at x = 10,
  // widths 50 and 80 give left 10, right 90 and an item width of 80.
  int left = pc::kAreaWidth;
  int right = 0;
  std::vector<std::string> lines = SplitLines(text);
  d.back->SetFont(d.back, font);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    int width = 0;
    if (!line.empty()) font->GetStringWidth(font, line.c_str(), -1, &width);
    int lx = x;
    // With x = 20 and a width of 100, centring uses the space right of x: 20 + (320 - 20 - 100) /
    // 2 = 120. Right alignment ignores x and gives 220. Centring wins when both bits are set.
    if ((mode & LCD_MODE_CENTER) != 0)
      lx = x + (pc::kAreaWidth - x - width) / 2;
    else if ((mode & LCD_MODE_RIGHT) != 0)
      lx = pc::kAreaWidth - width;
    // Lines are spaced by the font's height even in row mode, and an empty line still takes its
    // place.
    int ly = top + static_cast<int>(n) * height;
    if (box && width > 0 && Alpha(item.bg) != 0) {
      UseColour(d.back, item.bg);
      d.back->FillRectangle(d.back, lx, ly, width, height);
    }
    if (!line.empty() && Alpha(item.fg) != 0) {
      // Blending is on even for an opaque colour, where UseColour would turn it off.
      d.back->SetColor(d.back, Red(item.fg), Green(item.fg), Blue(item.fg), Alpha(item.fg));
      d.back->SetDrawingFlags(d.back, DSDRAW_BLEND);
      d.back->DrawString(d.back, line.c_str(), -1, lx, ly, DSTF_TOPLEFT);
    }
    left = std::min(left, lx);
    right = std::max(right, lx + width);
  }
  item.x = left;
  item.w = std::max(0, right - left);
  item.h = height * static_cast<int>(lines.size());
  d.drawing.add(std::move(item));
  return 0;
}

int DrawPicture(Display& d, int x, int y, int w, int h, const char* file) {
  DrawItem item;
  item.kind = DrawItem::Kind::Picture;
  item.file = file;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  std::shared_ptr<const pc::Picture> picture;
  if (w > 0 && h > 0 && w <= 4096 && h <= 4096) picture = d.pictures.get(d.dfb, file, w, h);
  if (picture != nullptr) {
    // An opaque picture is copied as it is; one with see-through parts is blended.
    d.back->SetBlittingFlags(d.back, picture->opaque ? DSBLIT_NOFX : DSBLIT_BLEND_ALPHACHANNEL);
    d.back->Blit(d.back, picture->surface, nullptr, x, y);
    if (picture->opaque) d.drawing.cover(x, y, w, h);
  }
  item.loaded = picture != nullptr;
  d.drawing.add(std::move(item));
  return picture != nullptr ? 0 : -1;
}

// The border is drawn after the fill and over its edge. By fill alpha, 0xFF0000FF covers what is
// below, 0xFF000080 blends with it and 0xFF000000 leaves the inside alone. An empty size is
// refused and not listed.
int DrawRect(Display& d, int x, int y, int w, int h, uint32_t border, uint32_t fill) {
  if (w <= 0 || h <= 0) return -1;
  if (Alpha(fill) == 0xFF) d.drawing.cover(x, y, w, h);
  if (Alpha(fill) != 0) {
    UseColour(d.back, fill);
    d.back->FillRectangle(d.back, x, y, w, h);
  }
  if (Alpha(border) != 0) {
    UseColour(d.back, border);
    d.back->DrawRectangle(d.back, x, y, w, h);
  }
  DrawItem item;
  item.kind = DrawItem::Kind::Rect;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.border = border;
  item.fill = fill;
  d.drawing.add(std::move(item));
  return 0;
}

// "screenshot" and "frame" answer from the start, before anything is drawn (the
// channel's registry is usable during static initialisation).
[[maybe_unused]] const bool kVerbsRegistered = (pc::register_display_verbs(), true);

}  // namespace

namespace pc {

// Captures the front surface, so drawing not yet flipped is absent. The file is written after the
// lock is released, so drawing threads do not wait for it. If the display cannot start, write_png
// gets the default Image.
bool display_screenshot(const std::string& path) {
  Image image;
  WithDisplay([&](Display& d) {
    image = capture_surface(d.dfb, d.front, 0, 0, kScreenWidth, kScreenHeight, 0xFFFFFFFF);
    return 0;
  });
  return write_png(path, image);
}

void display_picture_cache(bool on) {
  WithDisplay([&](Display& d) {
    d.pictures.set_enabled(on);
    return 0;
  });
}

PictureCache::Stats display_picture_stats() {
  PictureCache::Stats stats;
  WithDisplay([&](Display& d) {
    stats = d.pictures.stats();
    return 0;
  });
  return stats;
}

// Locks directly instead of using WithDisplay, so asking for a frame does not start DirectFB. The
// items date from the last flip, but the state is current and includes later icon and light
// changes.
std::string display_frame_json() {
  Display& d = TheDisplay();
  std::lock_guard<std::mutex> lock(d.mutex);
  return frame_json(d.published, d.state);
}

}  // namespace pc

extern "C" {

// Touches only the back buffer; the screen keeps its old content until lcdFlip.
int lcdCls(void) {
  return WithDisplay([](Display& d) {
    Clear(d, 0, 0, pc::kAreaWidth, pc::kAreaHeight);
    d.drawing.clear();
    return 0;
  });
}

int lcdFlip(void) {
  return WithDisplay([](Display& d) {
    Publish(d);
    // Copied, not moved: the back buffer keeps its pixels, so a second flip without lcdCls must
    // list the same items again.
    d.published = d.drawing;
    ++d.state.seq;
    return 0;
  });
}

int lcdDisplay(int x, int y, unsigned int mode, const char* format, ...) {
  if (format == nullptr) return -1;
  std::string text;
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the second pass needs its own copy. For "abc" the length
  // is 3, the buffer gets 4 bytes for the terminator and is then cut to 3. A formatting error
  // leaves the text empty.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&text[0], text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  va_end(args);
  return WithDisplay([&](Display& d) { return DrawText(d, x, y, mode, text); });
}

int lcdDrawPicture(int x, int y, int w, int h, const char* file) {
  if (file == nullptr) return -1;
  return WithDisplay([&](Display& d) { return DrawPicture(d, x, y, w, h, file); });
}

// An empty rectangle is ignored and still returns 0, unlike in lcdDrawRect.
int lcdClrRect(int x, int y, int w, int h) {
  return WithDisplay([&](Display& d) {
    Clear(d, x, y, w, h);
    return 0;
  });
}

int lcdDrawRect(int x, int y, int w, int h, uint32_t border, uint32_t fill) {
  return WithDisplay([&](Display& d) { return DrawRect(d, x, y, w, h, border, fill); });
}

// Reads constants only, so it needs neither the lock nor a started display.
int lcdGetSize(int* width, int* height) {
  if (width == nullptr || height == nullptr) return -1;
  *width = pc::kAreaWidth;
  *height = pc::kAreaHeight;
  return 0;
}

int lcdSetFont(const char* file, const char* charset, int style, int size, int flags) {
  (void)charset;
  (void)style;
  (void)flags;
  if (file == nullptr) return -1;
  return WithDisplay([&](Display& d) {
    // A font already known for this file and size is preferred to creating one. If both ways fail,
    // the previous line font stays in use.
    IDirectFBFont* font = dfb_get_font_by_file(file, size, 0);
    if (font == nullptr) font = dfb_create_font(file, size, 0);
    if (font == nullptr) return -1;
    Keep(d.line_font, font);
    d.line_info = {file, size};
    return 0;
  });
}

// The display takes its own reference to the font, in addition to the caller's.
int lcdSetFontExt(IDirectFBFont* font, unsigned int mode) {
  if (font == nullptr) return -1;
  return WithDisplay([&](Display& d) {
    Keep(d.ext_font, font);
    d.ext_info = pc::font_info(font);
    d.ext_mode = mode;
    return 0;
  });
}

// Applies to text drawn from now on; pixels already in the back buffer keep their colour.
int lcdSetFgColor(uint32_t colour) {
  return WithDisplay([&](Display& d) {
    d.fg = colour;
    return 0;
  });
}

int lcdSetBgColor(uint32_t colour) {
  return WithDisplay([&](Display& d) {
    d.bg = colour;
    return 0;
  });
}

int lcdSetIcon(int index, int on) {
  if (index < 1 || index > pc::kMaxIcon) return -1;
  return WithDisplay([&](Display& d) {
    // Index 3 sets bit 0x8; bit 0 stays unused because indexes start at 1. The bar is redrawn on
    // the front surface at once, without waiting for lcdFlip.
    uint32_t bit = 1u << index;
    d.state.icons = on ? d.state.icons | bit : d.state.icons & ~bit;
    pc::draw_status_bar(d.front, d.state.icons);
    return 0;
  });
}

// The level is only recorded for the frame report; no pixel changes.
int lcdLight(int level) {
  return WithDisplay([&](Display& d) {
    d.state.light = level;
    return 0;
  });
}

// Both ends are included: (2, 4) clears three rows from row 2, and (5, 0) clears row 5 alone.
int lcdClrLine(int first, int last) {
  if (first < 0) return -1;
  if (last < first) last = first;
  return WithDisplay([&](Display& d) {
    Clear(d, 0, first * LCD_ROW_HEIGHT, pc::kAreaWidth, (last - first + 1) * LCD_ROW_HEIGHT);
    return 0;
  });
}

int sys_get_status_bar_height(void) { return pc::kStatusBarHeight; }

}  // extern "C"
