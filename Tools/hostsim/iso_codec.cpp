// Host simulator's ISO 8583 codec and text TLV reader (see iso_codec.h).
#include "iso_codec.h"

#include <cstring>

namespace hostsim {
namespace {

using FT = FieldType;
using LF = LengthFormat;

const FieldDef kFields[] = {
    {2, FT::Track, LF::LLVar, 19},    {3, FT::Numeric, LF::Fixed, 6},   {4, FT::Numeric, LF::Fixed, 12},
    {5, FT::Numeric, LF::Fixed, 12},  {6, FT::Numeric, LF::Fixed, 12},  {7, FT::Numeric, LF::Fixed, 10},
    {9, FT::Numeric, LF::Fixed, 8},   {10, FT::Numeric, LF::Fixed, 8},  {11, FT::Numeric, LF::Fixed, 6},
    {12, FT::Numeric, LF::Fixed, 6},  {13, FT::Numeric, LF::Fixed, 4},  {14, FT::Numeric, LF::Fixed, 4},
    {16, FT::Numeric, LF::Fixed, 4},  {17, FT::Numeric, LF::Fixed, 4},  {19, FT::Numeric, LF::Fixed, 3},
    {20, FT::Numeric, LF::Fixed, 3},  {21, FT::Numeric, LF::Fixed, 3},  {22, FT::Numeric, LF::Fixed, 3},
    {23, FT::Numeric, LF::Fixed, 3},  {24, FT::Raw, LF::Fixed, 2},      {25, FT::Numeric, LF::Fixed, 2},
    {26, FT::Numeric, LF::Fixed, 2},  {27, FT::Numeric, LF::Fixed, 11}, {28, FT::Numeric, LF::Fixed, 8},
    {29, FT::Numeric, LF::Fixed, 8},  {32, FT::Numeric, LF::Fixed, 8},  {33, FT::Numeric, LF::Fixed, 11},
    {34, FT::Numeric, LF::Fixed, 28}, {35, FT::Track, LF::LLVar, 37},   {37, FT::Text, LF::Fixed, 12},
    {38, FT::Text, LF::Fixed, 6},     {39, FT::Text, LF::Fixed, 2},     {41, FT::Text, LF::Fixed, 8},
    {42, FT::Text, LF::Fixed, 15},    {43, FT::Numeric, LF::Fixed, 40}, {44, FT::Raw, LF::Fixed, 2},
    {46, FT::Raw, LF::LLLVar, 900},   {47, FT::Raw, LF::LLLVar, 900},   {48, FT::Raw, LF::LLLVar, 900},
    {49, FT::Text, LF::Fixed, 3},     {50, FT::Text, LF::Fixed, 3},     {51, FT::Text, LF::Fixed, 3},
    {52, FT::Raw, LF::Fixed, 8},      {54, FT::Raw, LF::LLLVar, 900},   {60, FT::Raw, LF::LLLVar, 200},
    {61, FT::Raw, LF::LLLVar, 999},   {62, FT::Raw, LF::LLLVar, 200},   {63, FT::Raw, LF::LLLVar, 1000},
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool BitSet(const uint8_t* bitmap, int n) { return (bitmap[(n - 1) / 8] & (0x80 >> ((n - 1) % 8))) != 0; }

void SetBit(uint8_t* bitmap, int n) { bitmap[(n - 1) / 8] |= uint8_t(0x80 >> ((n - 1) % 8)); }

// Digits (numeric) or track characters into nibbles, two per byte.
std::string PackNibbles(const std::string& text, bool right_align, bool track) {
  std::string digits = text;
  // An odd count needs a pad nibble: "123" becomes 01 23 when right-aligned and 12 30 otherwise.
  // UnpackNibbles must drop it from the same side.
  if (digits.size() % 2) digits = right_align ? "0" + digits : digits + "0";
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    auto nib = [&](char c) {
      // The low nibble of an ASCII digit is its value, and that of '=' (0x3D) is the separator
      // nibble D. Letters need their own case, as the low nibble of 'D' is 4.
      if (track) return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c & 0x0F);
      int v = HexValue(c);
      // A character that is not a hex digit is packed as 0 and raises no error.
      return v < 0 ? 0 : v;
    };
    out.push_back(char((nib(digits[i]) << 4) | nib(digits[i + 1])));
  }
  return out;
}

// Reads (chars + 1) / 2 bytes without a bounds check of its own; Parse checks the remaining size
// before each call.
std::string UnpackNibbles(const uint8_t* p, int chars, bool right_align, bool track) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string all;
  for (int i = 0; i < (chars + 1) / 2; ++i) {
    // Track nibbles go back to the characters 0x30 to 0x3F, so D becomes '=' again, while other
    // fields show it as a hex letter.
    for (int nib : {p[i] >> 4, p[i] & 0x0F}) all.push_back(track ? char(nib | 0x30) : kHex[nib]);
  }
  if (int(all.size()) > chars) all = right_align ? all.substr(1) : all.substr(0, chars);
  return all;
}

// 0x37 gives 37; 0x3A gives -1, which Parse turns into BadMti or BadLength.
int Bcd(uint8_t b) {
  if ((b >> 4) > 9 || (b & 0x0F) > 9) return -1;
  return (b >> 4) * 10 + (b & 0x0F);
}

}  // namespace

const FieldDef* FindField(int n) {
  for (const auto& f : kFields)
    if (f.number == n) return &f;
  return nullptr;
}

const char* ParseErrorName(ParseError e) {
  switch (e) {
    case ParseError::None: return "none";
    case ParseError::Truncated: return "truncated";
    case ParseError::BadMti: return "bad message type";
    case ParseError::SecondaryBitmap: return "secondary bitmap";
    case ParseError::UnknownField: return "unknown field";
    case ParseError::BadLength: return "bad length";
    case ParseError::TrailingBytes: return "trailing bytes";
  }
  return "?";
}

ParseResult Parse(const uint8_t* data, size_t size) {
  ParseResult r;
  auto fail = [&](ParseError e, int field) {
    r.error = e;
    r.field = field;
    return r;
  };
  if (size < 2) return fail(ParseError::Truncated, 0);
  if (Bcd(data[0]) < 0 || Bcd(data[1]) < 0) return fail(ParseError::BadMti, 0);
  r.message.mti = UnpackNibbles(data, 4, false, false);
  if (size < 10) return fail(ParseError::Truncated, 1);
  const uint8_t* bitmap = data + 2;
  if (BitSet(bitmap, 1)) return fail(ParseError::SecondaryBitmap, 1);
  size_t pos = 10;
  for (int n = 2; n <= 63; ++n) {
    if (n != 3 && !BitSet(bitmap, n)) continue;
    const FieldDef* def = FindField(n);
    if (!def) return fail(ParseError::UnknownField, n);
    int length = def->max;
    if (def->format == LengthFormat::LLVar) {
      if (pos + 1 > size) return fail(ParseError::Truncated, n);
      length = Bcd(data[pos]);
      pos += 1;
    } else if (def->format == LengthFormat::LLLVar) {
      if (pos + 2 > size) return fail(ParseError::Truncated, n);
      int low = Bcd(data[pos + 1]);
      length = data[pos] > 9 || low < 0 ? -1 : data[pos] * 100 + low;
      pos += 2;
    }
    if (length < 0 || length > def->max) return fail(ParseError::BadLength, n);
    bool nibbles = def->type == FieldType::Numeric || def->type == FieldType::Track;
    size_t bytes = nibbles ? size_t(length + 1) / 2 : size_t(length);
    if (pos + bytes > size) return fail(ParseError::Truncated, n);
    if (nibbles) {
      r.message.fields[n] =
          UnpackNibbles(data + pos, length, def->format == LengthFormat::Fixed, def->type == FieldType::Track);
    } else {
      r.message.fields[n] = std::string(reinterpret_cast<const char*>(data + pos), bytes);
    }
    pos += bytes;
  }
  if (BitSet(bitmap, 64)) {
    if (pos + 8 > size) return fail(ParseError::Truncated, 64);
    r.mac_offset = pos;
    r.message.fields[64] = std::string(reinterpret_cast<const char*>(data + pos), 8);
    pos += 8;
  }
  if (pos != size) return fail(ParseError::TrailingBytes, 64);
  return r;
}

std::string Pack(const Message& m, bool with_mac, const PackOptions& opt) {
  if (m.mti.size() != 4) return {};
  std::string out = PackNibbles(m.mti, false, false);
  uint8_t bitmap[8] = {};
  SetBit(bitmap, 3);
  for (const auto& [n, value] : m.fields) {
    // An entry 64 in the map is left out, since the MAC is the caller's to append after packing.
    if (n >= 2 && n <= 63) SetBit(bitmap, n);
  }
  if (with_mac) SetBit(bitmap, 64);
  if (opt.secondary_bitmap) SetBit(bitmap, 1);
  out.append(reinterpret_cast<const char*>(bitmap), 8);
  // The second bitmap follows the first directly and is all zeros. Parse refuses such a message
  // with SecondaryBitmap.
  if (opt.secondary_bitmap) out.append(8, '\0');
  bool bad_nibble_done = false;
  // Fields go out in ascending order, the order in which Parse reads them. One that is not in the
  // table makes the whole message fail.
  for (int n = 2; n <= 63; ++n) {
    if (!BitSet(bitmap, n)) continue;
    const FieldDef* def = FindField(n);
    if (!def) return {};
    std::string value = m.Get(n);
    if (n == 3 && value.empty()) value = "000000";
    // A field that is present but empty fails too; only field 3 has a default.
    if (int(value.size()) > def->max || value.empty()) return {};
    int length = int(value.size());
    if (def->format == LengthFormat::LLVar) {
      out.push_back(char(((length / 10) << 4) | (length % 10)));
    } else if (def->format == LengthFormat::LLLVar) {
      // Only the first LLLVar field gets the bad byte; LLVar prefixes stay correct. 0x9F is above
      // 9, so Parse would answer BadLength.
      if (opt.bad_length_nibble && !bad_nibble_done) {
        out.push_back(char(0x9F));
        bad_nibble_done = true;
      } else {
        out.push_back(char(length / 100));
      }
      int low = length % 100;
      out.push_back(char(((low / 10) << 4) | (low % 10)));
    }
    switch (def->type) {
      case FieldType::Raw:
        // Raw fixed fields are not padded, so their size must match exactly.
        if (def->format == LengthFormat::Fixed && length != def->max) return {};
        out += value;
        break;
      case FieldType::Text:
        out += value;
        // Text is filled with spaces on the right, unlike the zeros that go on the left of
        // numbers.
        if (def->format == LengthFormat::Fixed) out.append(size_t(def->max - length), ' ');
        break;
      case FieldType::Numeric:
      case FieldType::Track:
        if (def->format == LengthFormat::Fixed) {
          // Amount "5000" in field 4 becomes "000000005000" and then 6 bytes. A 3-digit field
          // gains one more zero in PackNibbles: "1" goes out as 00 01.
          value = std::string(size_t(def->max - length), '0') + value;
        }
        out += PackNibbles(value, def->format == LengthFormat::Fixed, def->type == FieldType::Track);
        break;
    }
  }
  return out;
}

std::optional<std::string> FindTlv(const std::string& list, const std::string& tag) {
  size_t pos = 0;
  while (pos + 4 <= list.size()) {
    int hi = HexValue(list[pos + 2]), lo = HexValue(list[pos + 3]);
    if (hi < 0 || lo < 0) return std::nullopt;
    size_t length = size_t(hi) * 16 + size_t(lo);
    if (pos + 4 + length > list.size()) return std::nullopt;
    if (list.compare(pos, 2, tag) == 0) return list.substr(pos + 4, length);
    pos += 4 + length;
  }
  return std::nullopt;
}

std::string MakeTlv(const std::string& tag, const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  // 255 is the most that two hex digits of length can state; the cut keeps the prefix true to the
  // value.
  std::string v = value.substr(0, 255);
  std::string out = tag.substr(0, 2);
  out.push_back(kHex[v.size() >> 4]);
  out.push_back(kHex[v.size() & 0x0F]);
  return out + v;
}

std::string ToHex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would give a negative index into kHex.
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
  }
  return out;
}

// Empty text is valid and gives empty bytes, which differ from nullopt.
std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(char(hi * 16 + lo));
  }
  return out;
}

}  // namespace hostsim
