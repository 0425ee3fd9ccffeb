// The draw list of a frame: what the application drew since the last clear, so that
// tests can tell which screen is shown without reading pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct DrawItem {
  enum class Kind { Picture, Text, Rect };
  Kind kind = Kind::Rect;
  int x = 0, y = 0, w = 0, h = 0;  // the rectangle drawn on, in drawing-area pixels
  // Picture
  std::string file;
  bool loaded = false;
  // Text: position and mode as given, font, colours, the text as formatted (UTF-8)
  int at_x = 0, at_y = 0;
  unsigned int mode = 0;
  std::string font;
  int size = 0;
  uint32_t fg = 0, bg = 0;
  std::string text;
  // Rect
  uint32_t border = 0, fill = 0;
};

class DrawList {
 public:
  void add(DrawItem item) { items_.push_back(std::move(item)); }
  // An opaque fill of the rectangle: items wholly inside it can no longer be seen
  // and leave the list.
  void cover(int x, int y, int w, int h);
  void clear() { items_.clear(); }
  const std::vector<DrawItem>& items() const { return items_; }

 private:
  std::vector<DrawItem> items_;
};

struct FrameState {
  unsigned long seq = 0;  // number of frames published so far
  uint32_t icons = 0;     // bit n: status-bar icon n is on
  int light = 0;
};

// One line of JSON:
// {"seq":N,"width":320,"height":216,"status_bar":24,"light":L,"icons":[..],"items":[..]}
// items: {"kind":"picture","file":..,"x","y","w","h","loaded":bool}
//        {"kind":"text","x","y" (as given),"mode","box":[x,y,w,h],"font","size","fg","bg","text"}
//        {"kind":"rect","x","y","w","h","border","fill"}
std::string frame_json(const DrawList& list, const FrameState& state);

// s as a JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string json_text(const std::string& s);

}  // namespace pc
