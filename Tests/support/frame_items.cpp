// A reader of the frame's JSON: objects, arrays, strings (with \uXXXX escapes
// turned back into UTF-8), numbers and booleans - what the display writes.
#include "frame_items.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "display_internal.h"

namespace {

// One parsed JSON value. The type tells which member holds the content; the others keep their
// defaults, so a null or a false has b at false and n at 0.
struct Value {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<Value> a;
  std::map<std::string, Value> o;
};

// Recursive descent over the text with one cursor, i_, that only moves forward. The text is held
// by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::string& text) : t_(text) {}

  // The first character after white space picks the kind of value, and arrays and objects call
  // back here for their parts. On false, v may be partly filled and the cursor is somewhere inside
  // the text.
  bool Read(Value& v) {
    Space();
    if (i_ >= t_.size()) return false;
    char c = t_[i_];
    if (c == '{') return Object(v);
    if (c == '[') return Array(v);
    if (c == '"') {
      v.type = Value::Type::String;
      // The cursor still stands on the opening quote, which String consumes itself.
      return String(v.s);
    }
    if (t_.compare(i_, 4, "true") == 0) {
      v.type = Value::Type::Bool;
      v.b = true;
      i_ += 4;
      return true;
    }
    if (t_.compare(i_, 5, "false") == 0) {
      v.type = Value::Type::Bool;
      i_ += 5;
      return true;
    }
    if (t_.compare(i_, 4, "null") == 0) {
      i_ += 4;
      return true;
    }
    const char* start = t_.c_str() + i_;
    char* end = nullptr;
    // strtod stops at the first character that cannot belong to a number, so "12," moves the
    // cursor by 2. Taking nothing means that no value starts here, which also refuses "[1,]":
    // after the comma, the bracket is no number.
    v.n = std::strtod(start, &end);
    if (end == start) return false;
    v.type = Value::Type::Number;
    i_ += size_t(end - start);
    return true;
  }

  // Lets the caller refuse text left over after the root value.
  bool AtEnd() {
    Space();
    return i_ == t_.size();
  }

 private:
  void Space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) ++i_;
  }

  // Skips white space, then consumes c if it comes next; otherwise the cursor stays on the other
  // character, so callers can try one separator after another.
  bool Eat(char c) {
    Space();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  // Four hex digits reach at most FFFF, so three bytes are the longest form needed. Example: 06F5
  // has the upper bits 1B and the lower six bits 35, giving DB B5.
  static void Utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  bool String(std::string& out) {
    if (!Eat('"')) return false;
    // From here the text is read directly, not through Eat, so spaces inside the string are kept.
    // Running out of text before the closing quote is a failure.
    while (i_ < t_.size()) {
      char c = t_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= t_.size()) return false;
      char e = t_[i_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (i_ + 4 > t_.size()) return false;
          unsigned cp = unsigned(std::strtoul(t_.substr(i_, 4).c_str(), nullptr, 16));
          i_ += 4;
          Utf8(out, cp);
          break;
        }
        // Quote, backslash and slash stand for themselves after a backslash; an unknown escape is
        // taken the same way.
        default: out += e; break;
      }
    }
    return false;
  }

  bool Array(Value& v) {
    v.type = Value::Type::Array;
    // Read has already seen the bracket, so the result needs no check.
    Eat('[');
    if (Eat(']')) return true;
    for (;;) {
      Value item;
      if (!Read(item)) return false;
      v.a.push_back(std::move(item));
      if (Eat(']')) return true;
      if (!Eat(',')) return false;
    }
  }

  bool Object(Value& v) {
    v.type = Value::Type::Object;
    Eat('{');
    if (Eat('}')) return true;
    for (;;) {
      std::string key;
      Space();
      if (!String(key) || !Eat(':')) return false;
      Value item;
      if (!Read(item)) return false;
      // When a key is repeated, the later value replaces the earlier one.
      v.o[key] = std::move(item);
      if (Eat('}')) return true;
      if (!Eat(',')) return false;
    }
  }

  const std::string& t_;
  size_t i_ = 0;
};

// The pointer leads into v and is valid only while v lives unchanged.
const Value* Member(const Value& v, const char* name) {
  auto it = v.o.find(name);
  return it == v.o.end() ? nullptr : &it->second;
}

// A missing member and one of another type both give 0, so callers cannot tell either from a real
// 0.
double Num(const Value& v, const char* name) {
  const Value* m = Member(v, name);
  return m != nullptr && m->type == Value::Type::Number ? m->n : 0;
}

std::string Str(const Value& v, const char* name) {
  const Value* m = Member(v, name);
  return m != nullptr && m->type == Value::Type::String ? m->s : std::string();
}

std::vector<FrameItem> OfKind(const std::vector<FrameItem>& items, const char* kind) {
  std::vector<FrameItem> out;
  for (const FrameItem& i : items)
    if (i.kind == kind) out.push_back(i);
  return out;
}

}  // namespace

std::vector<FrameItem> Frame::texts() const { return OfKind(items, "text"); }
std::vector<FrameItem> Frame::pictures() const { return OfKind(items, "picture"); }
std::vector<FrameItem> Frame::rects() const { return OfKind(items, "rect"); }

std::vector<std::string> Frame::text_strings() const {
  std::vector<std::string> out;
  for (const FrameItem& i : items)
    if (i.kind == "text") out.push_back(i.text);
  return out;
}

// The pointer leads into items, so it must not outlive the frame or a change to that list.
const FrameItem* Frame::find_text(const std::string& text) const {
  for (const FrameItem& i : items)
    if (i.kind == "text" && i.text == text) return &i;
  return nullptr;
}

bool Frame::has_icon(int n) const {
  for (int i : icons)
    if (i == n) return true;
  return false;
}

Frame ParseFrame(const std::string& json) {
  Frame frame;
  Value root;
  Reader reader(json);
  // A syntax error, trailing text or a root that is no object returns the default frame, with ok
  // still false.
  if (!reader.Read(root) || !reader.AtEnd() || root.type != Value::Type::Object) return frame;
  frame.seq = static_cast<unsigned long>(Num(root, "seq"));
  frame.width = int(Num(root, "width"));
  frame.height = int(Num(root, "height"));
  frame.status_bar = int(Num(root, "status_bar"));
  frame.light = int(Num(root, "light"));
  if (const Value* icons = Member(root, "icons"))
    for (const Value& i : icons->a) frame.icons.push_back(int(i.n));
  if (const Value* items = Member(root, "items")) {
    for (const Value& v : items->a) {
      FrameItem item;
      item.kind = Str(v, "kind");
      item.file = Str(v, "file");
      item.font = Str(v, "font");
      item.text = Str(v, "text");
      item.size = int(Num(v, "size"));
      item.mode = unsigned(Num(v, "mode"));
      // Colours pass through a double, which holds every 32-bit integer exactly.
      item.fg = uint32_t(Num(v, "fg"));
      item.bg = uint32_t(Num(v, "bg"));
      item.border = uint32_t(Num(v, "border"));
      item.fill = uint32_t(Num(v, "fill"));
      if (const Value* loaded = Member(v, "loaded")) item.loaded = loaded->b;
      // For a text, x and y are the requested position and the box is what was drawn. With x 10, y
      // 20 and box [8,20,64,18], at_x and at_y become 10 and 20, and the rectangle 8, 20, 64, 18.
      // Without a box of four entries the rectangle stays all zero.
      if (item.kind == "text") {
        item.at_x = int(Num(v, "x"));
        item.at_y = int(Num(v, "y"));
        const Value* box = Member(v, "box");
        if (box != nullptr && box->a.size() == 4) {
          item.x = int(box->a[0].n);
          item.y = int(box->a[1].n);
          item.w = int(box->a[2].n);
          item.h = int(box->a[3].n);
        }
      } else {
        item.x = int(Num(v, "x"));
        item.y = int(Num(v, "y"));
        item.w = int(Num(v, "w"));
        item.h = int(Num(v, "h"));
      }
      frame.items.push_back(std::move(item));
    }
  }
  // Set even when members were missing: ok vouches for the syntax and the root object, not for
  // complete content.
  frame.ok = true;
  return frame;
}

Frame CurrentFrame() { return ParseFrame(pc::frame_command("")); }
