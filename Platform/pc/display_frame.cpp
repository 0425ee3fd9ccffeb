// The frame's draw list and its JSON form.
#include "display_frame.h"

#include <algorithm>
#include <cstdio>

#include "display_internal.h"

namespace pc {

// Edges are compared as half-open ranges, so an item at x 10 with w 20 is inside a cover from 0 to
// 30, while one reaching 31 stays whole. Callers cover before they add their own item; the other
// way round, the new item would remove itself.
void DrawList::cover(int x, int y, int w, int h) {
  // An empty rectangle hides nothing, yet without this test it would still drop zero-size items
  // lying at its corner.
  if (w <= 0 || h <= 0) return;
  items_.erase(std::remove_if(
                   items_.begin(), items_.end(),
                   [&](const DrawItem& i) { return i.x >= x && i.y >= y && i.x + i.w <= x + w && i.y + i.h <= y + h; }),
               items_.end());
}

namespace {

// Length of the UTF-8 sequence starting at s[i], 0 when it is not valid.
size_t Utf8Length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so 2 bytes. A stray
  // continuation byte such as 0x82 matches no pattern and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // This bound check must come before the loop, which reads up to s[i + n - 1].
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;  // overlong
  if (n == 3) {
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return 0;  // overlong, surrogate
  }
  if (n == 4) {
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    // Rejects overlong forms below U+10000 and values above U+10FFFF.
    if ((c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90)) return 0;
  }
  return n;
}

// Writes its own leading comma, so the object must already hold a member. The wide type keeps
// colours unsigned: 0xFFFFFFFF prints as 4294967295.
void Field(std::string& out, const char* name, long long value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, ",\"%s\":%lld", name, value);
  out += buf;
}

void Rect(std::string& out, const DrawItem& i) {
  Field(out, "x", i.x);
  Field(out, "y", i.y);
  Field(out, "w", i.w);
  Field(out, "h", i.h);
}

std::string ItemJson(const DrawItem& i) {
  std::string out;
  switch (i.kind) {
    case DrawItem::Kind::Picture:
      out = "{\"kind\":\"picture\",\"file\":" + json_text(i.file);
      Rect(out, i);
      out += i.loaded ? ",\"loaded\":true" : ",\"loaded\":false";
      break;
    case DrawItem::Kind::Text:
      out = "{\"kind\":\"text\"";
      Field(out, "x", i.at_x);
      Field(out, "y", i.at_y);
      Field(out, "mode", i.mode);
      out += ",\"box\":[" + std::to_string(i.x) + "," + std::to_string(i.y) + "," + std::to_string(i.w) + "," +
             std::to_string(i.h) + "]";
      out += ",\"font\":" + json_text(i.font);
      Field(out, "size", i.size);
      Field(out, "fg", i.fg);
      Field(out, "bg", i.bg);
      out += ",\"text\":" + json_text(i.text);
      break;
    case DrawItem::Kind::Rect:
      out = "{\"kind\":\"rect\"";
      Rect(out, i);
      Field(out, "border", i.border);
      Field(out, "fill", i.fill);
      break;
  }
  return out + "}";
}

}  // namespace

std::string json_text(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = Utf8Length(s, i);
    if (n == 0) {
      // Only one byte is skipped, so decoding picks up again at the next valid character: E2 82 41
      // gives two replacements, then "A".
      out += "\\ufffd";
      ++i;
    } else if (n > 1) {
      out.append(s, i, n);
      i += n;
    } else {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    }
  }
  return out + "\"";
}

// Takes no lock itself; display_frame_json holds the display lock while both arguments are read.
std::string frame_json(const DrawList& list, const FrameState& state) {
  std::string out = "{\"seq\":" + std::to_string(state.seq);
  Field(out, "width", kAreaWidth);
  Field(out, "height", kAreaHeight);
  Field(out, "status_bar", kStatusBarHeight);
  Field(out, "light", state.light);
  out += ",\"icons\":[";
  bool first = true;
  for (int n = 0; n < 32; ++n) {
    // Icons 0x300 has bits 8 and 9 set and gives [8,9].
    if ((state.icons >> n & 1u) == 0) continue;
    if (!first) out += ",";
    out += std::to_string(n);
    first = false;
  }
  out += "],\"items\":[";
  for (size_t i = 0; i < list.items().size(); ++i) {
    if (i != 0) out += ",";
    out += ItemJson(list.items()[i]);
  }
  return out + "]}";
}

}  // namespace pc
