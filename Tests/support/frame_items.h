// The published frame of the display ("frame" command, JSON) read back into
// records, so that tests can ask which pictures, texts and rectangles a screen
// drew, where, and in which colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameItem {
  std::string kind;  // "picture", "text" or "rect"
  // picture and rect: the rectangle; text: the drawn box.
  int x = 0, y = 0, w = 0, h = 0;
  // picture
  std::string file;
  bool loaded = false;
  // text: where it was asked to go, its mode, font, colours and bytes
  int at_x = 0, at_y = 0;
  unsigned mode = 0;
  std::string font;
  int size = 0;
  uint32_t fg = 0, bg = 0;
  std::string text;
  // rect
  uint32_t border = 0, fill = 0;
};

struct Frame {
  bool ok = false;  // the JSON was read
  unsigned long seq = 0;
  int width = 0, height = 0, status_bar = 0, light = 0;
  std::vector<int> icons;
  std::vector<FrameItem> items;

  std::vector<FrameItem> texts() const;
  std::vector<FrameItem> pictures() const;
  std::vector<FrameItem> rects() const;
  // The texts' bytes in drawing order.
  std::vector<std::string> text_strings() const;
  // The first text item whose bytes are text; nullptr when there is none.
  const FrameItem* find_text(const std::string& text) const;
  bool has_icon(int n) const;
};

// Reads the reply of the "frame" command.
Frame ParseFrame(const std::string& json);
// The frame published in this process (pc::frame_command).
Frame CurrentFrame();
