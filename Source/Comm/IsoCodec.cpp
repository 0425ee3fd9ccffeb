// ISO 8583 message body codec over the field table. Every bound of a reply is
// checked here, in one place: the received byte count, the BCD length
// prefixes, the maxima of the table and the primary-bitmap-only rule.
#include "IsoCodec.h"

#include <string.h>

#include "Bitmap.h"
#include "HexBcd.h"

namespace {

// Fields 0, 1 and 3 are carried whatever the bitmap says; 64 (the MAC) never.
bool Carried(const unsigned char* bitmap, uint32_t n) {
  if (n > 63) return false;
  if (n == 0 || n == 1 || n == 3) return true;
  return BitmapTestBit(bitmap, (int)n) != 0;
}

bool IsDigitPacked(const IsoFieldDef* def) { return def->ucType == ISO_TYPE_NUMERIC || def->ucType == ISO_TYPE_TRACK; }

// Result of a failure at field n: -n, and 0 for the message type.
int Fail(uint32_t n) { return -(int)n; }

// Nibble of one character of a numeric field (a hex digit of either case) or
// a track field (upper-case A-F 10-15, any other character its low four bits);
// -1 when it has none.
int CharNibble(char c, uint8_t type) {
  if (type != ISO_TYPE_TRACK) return HexNibble(c, HEX_EITHER_CASE);
  int v = HexNibble(c, HEX_UPPER_CASE);
  return v >= 0 ? v : c & 0x0F;
}

char NibbleChar(int nibble, uint8_t type) {
  return type == ISO_TYPE_TRACK ? (char)(nibble | 0x30) : NibbleToHex(nibble);
}

// Byte count of a field's data on the wire for a length of len.
int WireDataBytes(const IsoFieldDef* def, int len) {
  if (def->ucLenFormat == ISO_LEN_FIXED) len = def->usMaxLen;
  return IsDigitPacked(def) ? (len + 1) / 2 : len;
}

int PrefixBytes(const IsoFieldDef* def) {
  switch (def->ucLenFormat) {
    case ISO_LEN_LLVAR: return 1;
    case ISO_LEN_LLLVAR: return 2;
    default: return 0;
  }
}

// Writes the length prefix; false when len has no encoding in the format.
// LLVAR is two BCD digits; LLLVAR is four BCD digits in two bytes, so 173 is
// 01 73 and 900 is 09 00.
bool PutPrefix(const IsoFieldDef* def, int len, unsigned char* out) {
  if (def->ucLenFormat == ISO_LEN_LLVAR) {
    if (len > 99) return false;
    out[0] = ByteToBcd(len);
  } else if (def->ucLenFormat == ISO_LEN_LLLVAR) {
    if (len > 9999) return false;
    out[0] = ByteToBcd(len / 100);
    out[1] = ByteToBcd(len % 100);
  }
  return true;
}

// Reads a BCD prefix byte; -1 when a nibble is not a decimal digit.
int BcdByte(unsigned char b) {
  int hi = b >> 4, lo = b & 0x0F;
  return (hi > 9 || lo > 9) ? -1 : hi * 10 + lo;
}

// Packs len characters of text into nbytes bytes, two per byte. Left-aligned
// (the last low nibble 0 for an odd length) or right-aligned (leading nibbles
// 0). False when a character has no nibble.
bool PackDigits(const char* text, int len, int nbytes, bool right, uint8_t type, unsigned char* out) {
  memset(out, 0, (size_t)nbytes);
  int first = right ? 2 * nbytes - len : 0;
  for (int i = 0; i < len; ++i) {
    int v = CharNibble(text[i], type);
    if (v < 0) return false;
    int pos = first + i;
    out[pos / 2] |= (unsigned char)((pos % 2 == 0) ? v << 4 : v);
  }
  return true;
}

void UnpackDigits(const unsigned char* in, int len, int nbytes, bool right, uint8_t type, char* out) {
  int first = right ? 2 * nbytes - len : 0;
  for (int i = 0; i < len; ++i) {
    int pos = first + i;
    int v = (pos % 2 == 0) ? in[pos / 2] >> 4 : in[pos / 2] & 0x0F;
    out[i] = NibbleChar(v, type);
  }
  out[len] = '\0';
}

// Length of the value held in a field buffer; bufSize + 1 when it has none
// that fits (a text without terminator).
int SourceLength(const IsoFieldDef* def, const unsigned char* buf) {
  if (def->ucType == ISO_TYPE_RAW) return def->ucLenFormat == ISO_LEN_FIXED ? def->usMaxLen : ReadU16BE(buf);
  return (int)strnlen(reinterpret_cast<const char*>(buf), (size_t)def->usMaxLen + 1);
}

}  // namespace

int IsoPack(const IsoFieldDef* table, const IsoFieldBuffers* fields, unsigned char* out, int outSize, int* outLen) {
  if (outLen != nullptr) *outLen = 0;
  if (table == nullptr || fields == nullptr || out == nullptr || outLen == nullptr) return 0;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(fields);
  const unsigned char* bitmap = fields->ucBitMap;
  int total = 0;
  int offset = 0;
  for (int i = 0; i < ISO_FIELD_TABLE_SIZE && table[i].ucType != ISO_TYPE_END; ++i) {
    const IsoFieldDef* def = &table[i];
    const unsigned char* buf = base + offset;
    uint32_t n = def->uiFieldNo;
    offset += def->usMaxLen + 2;
    if (offset > (int)sizeof(IsoFieldBuffers)) return Fail(n);
    if (!Carried(bitmap, n)) continue;
    // Only the primary bitmap is ever sent.
    if (n == 1 && (bitmap[0] & 0x80) != 0) return Fail(n);
    int len = SourceLength(def, buf);
    if (len <= 0 || len > def->usMaxLen) return Fail(n);
    int prefix = PrefixBytes(def);
    int data = WireDataBytes(def, len);
    if (outSize - total < prefix + data) return Fail(n);
    unsigned char* p = out + total;
    if (!PutPrefix(def, len, p)) return Fail(n);
    p += prefix;
    bool fixed = def->ucLenFormat == ISO_LEN_FIXED;
    if (IsDigitPacked(def)) {
      if (!PackDigits(reinterpret_cast<const char*>(buf), len, data, fixed, def->ucType, p)) return Fail(n);
    } else if (def->ucType == ISO_TYPE_RAW) {
      memcpy(p, fixed ? buf : buf + 2, (size_t)data);
    } else {
      memcpy(p, buf, (size_t)len);
      if (data > len) memset(p + len, ' ', (size_t)(data - len));
    }
    total += prefix + data;
  }
  *outLen = total;
  return 1;
}

int IsoUnpackUsed(const IsoFieldDef* table, const unsigned char* in, int inLen, IsoFieldBuffers* fields, int* used) {
  if (used != nullptr) *used = 0;
  if (table == nullptr || fields == nullptr || in == nullptr || inLen < 10) return -1;
  unsigned char bitmap[8];
  memcpy(bitmap, in + 2, sizeof bitmap);
  // A secondary bitmap is announced by bit 1; this terminal reads none.
  if ((bitmap[0] & 0x80) != 0) return -1;
  unsigned char* base = reinterpret_cast<unsigned char*>(fields);
  int pos = 0;
  int offset = 0;
  for (int i = 0; i < ISO_FIELD_TABLE_SIZE && table[i].ucType != ISO_TYPE_END; ++i) {
    const IsoFieldDef* def = &table[i];
    unsigned char* buf = base + offset;
    uint32_t n = def->uiFieldNo;
    int size = def->usMaxLen + 2;
    offset += size;
    if (offset > (int)sizeof(IsoFieldBuffers)) return Fail(n);
    if (!Carried(bitmap, n)) continue;
    memset(buf, 0, (size_t)size);
    int prefix = PrefixBytes(def);
    if (inLen - pos < prefix) return Fail(n);
    int len = def->usMaxLen;
    if (def->ucLenFormat == ISO_LEN_LLVAR) {
      len = BcdByte(in[pos]);
    } else if (def->ucLenFormat == ISO_LEN_LLLVAR) {
      int hi = BcdByte(in[pos]), lo = BcdByte(in[pos + 1]);
      len = (hi < 0 || lo < 0) ? -1 : hi * 100 + lo;
    }
    if (len < 0 || len > def->usMaxLen) return Fail(n);
    pos += prefix;
    int data = WireDataBytes(def, len);
    if (inLen - pos < data) return Fail(n);
    const unsigned char* src = in + pos;
    bool fixed = def->ucLenFormat == ISO_LEN_FIXED;
    if (IsDigitPacked(def)) {
      UnpackDigits(src, len, data, fixed, def->ucType, reinterpret_cast<char*>(buf));
    } else if (def->ucType == ISO_TYPE_RAW && !fixed) {
      WriteU16BE(buf, (uint16_t)len);
      memcpy(buf + 2, src, (size_t)len);
    } else {
      memcpy(buf, src, (size_t)data);
    }
    pos += data;
  }
  if (used != nullptr) *used = pos;
  return 0;
}

int IsoUnpack(const IsoFieldDef* table, const unsigned char* in, int inLen, IsoFieldBuffers* fields) {
  return IsoUnpackUsed(table, in, inLen, fields, nullptr);
}
