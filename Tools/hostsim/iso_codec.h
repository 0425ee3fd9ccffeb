// Host simulator's own ISO 8583 codec: the field table of the terminal's wire
// format, message packing and strict parsing, and the text TLV lists carried in
// field 48. Values are held as text for numeric, track and text fields and as
// raw bytes for binary fields; field 64 (the MAC) is the last 8 raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace hostsim {

enum class FieldType { Text, Raw, Numeric, Track };
enum class LengthFormat { LLVar, LLLVar, Fixed };

struct FieldDef {
  int number;
  FieldType type;
  LengthFormat format;
  int max;  // characters for text, numeric and track fields; bytes for raw ones
};

// The definition of field n (2 to 63), or nullptr when the wire format has none.
const FieldDef* FindField(int n);

struct Message {
  std::string mti;                    // four digits
  std::map<int, std::string> fields;  // 2..63; 64 holds the 8 MAC bytes
  bool Has(int n) const { return fields.count(n) != 0; }
  std::string Get(int n) const {
    auto it = fields.find(n);
    return it == fields.end() ? std::string() : it->second;
  }
};

enum class ParseError {
  None,
  Truncated,        // a field or the MAC runs past the received bytes
  BadMti,           // message type is not four BCD digits
  SecondaryBitmap,  // bit 1 set: only the primary bitmap is used
  UnknownField,     // a bit is set for a field the format does not define
  BadLength,        // a length prefix with a non-BCD nibble or above the maximum
  TrailingBytes,    // bytes left after the last field (and the MAC)
};

const char* ParseErrorName(ParseError e);

struct ParseResult {
  ParseError error = ParseError::None;
  int field = 0;          // the field where parsing stopped
  Message message;        // what was read before the error
  size_t mac_offset = 0;  // byte offset of the MAC within the input (bit 64)
};

// Parses a message that starts at the message type (the TPDU already removed).
// Field 3 is read whatever the bitmap says, as the terminal writes it always.
ParseResult Parse(const uint8_t* data, size_t size);

struct PackOptions {
  bool secondary_bitmap = false;   // set bit 1 and add an empty secondary bitmap
  bool bad_length_nibble = false;  // write the first variable field's prefix as 0x9F..
};

// Packs the message type, bitmap and fields 2..63 of m (field 3 is always written
// and its bit set). Bit 64 is set when with_mac is true; the caller appends the MAC.
// Returns an empty string when a value does not fit its field.
std::string Pack(const Message& m, bool with_mac, const PackOptions& opt = {});

// Text TLV list: two-character tag, two upper-case hex digits of length, value.
// Returns the value of the first entry with this tag; nullopt when absent or
// when the list is malformed before it is reached.
std::optional<std::string> FindTlv(const std::string& list, const std::string& tag);
// One entry; values longer than 255 bytes are cut to 255.
std::string MakeTlv(const std::string& tag, const std::string& value);

std::string ToHex(const std::string& bytes);
// Hex text (either case) to bytes; nullopt when not an even count of hex digits.
std::optional<std::string> FromHex(const std::string& hex);

}  // namespace hostsim
