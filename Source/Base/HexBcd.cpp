// Conversions between bytes, hexadecimal text, packed BCD and decimal text,
// big-endian codecs, integer texts, and the LRC and CRC-16 checksums. Hex digits
// are read by HexNibble and written by NibbleToHex only.
#include "HexBcd.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// Backs the pointer Int64ToBase returns. Its longest text is INT64_MIN in base 2: a sign, 64
// digits and the terminator, 66 characters.
thread_local char tBaseText[72];

// A non-digit, a terminator included, counts as 0 and does not stop the caller's loop, so the
// decimal-text routines always work over the full n positions they are given.
int Digit(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// Needs 2n characters in out, plus one when terminate is set. out must not overlap bytes, because
// each byte is read again after its first character has been stored.
void ToHex(char* out, const unsigned char* bytes, int n, bool terminate) {
  int i = 0;
  for (; i < n; ++i) {
    out[2 * i] = NibbleToHex(bytes[i] >> 4);
    out[2 * i + 1] = NibbleToHex(bytes[i]);
  }
  // For an n of 0 or less the loop does not run and i is still 0, so the terminator alone is
  // written.
  if (terminate) out[2 * (i > 0 ? i : 0)] = '\0';
}

// Shared loop of HexStrToBytes and HexToBytes.
int PairsToBytes(unsigned char* out, const char* text, int n, bool strictSecond) {
  // Only a zero n measures the text: "12345" has five characters and gives two pairs, the last
  // character being dropped.
  if (n == 0) n = (int)(strlen(text) / 2);
  for (int i = 0; i < n; ++i) {
    int hi = HexNibble(text[2 * i], HEX_EITHER_CASE);
    // A terminator is not a hex digit either, so a text shorter than 2n characters ends here
    // before its missing second character is read.
    if (hi < 0) return i;
    char c = text[2 * i + 1];
    int lo = HexNibble(c, HEX_EITHER_CASE);
    if (lo < 0) {
      // The bytes already converted stay in out although the result is 0.
      if (strictSecond) return 0;
      // 16 is bit 4, so it falls into the high nibble and the low one stays 0: "4G" gives 0x40 |
      // 0x10 = 0x50, while "3G" stays 0x30 because that bit is already set.
      out[i] = (unsigned char)((hi << 4) | 16);
      // Going on would read beyond the end of the text.
      if (c == '\0') return i + 1;
      continue;
    }
    out[i] = (unsigned char)((hi << 4) | lo);
  }
  return n;
}

// What HexStrToBin reads a character as: its nibble, else the character
// upper-cased minus '0' up to '9' and minus 55 above.
int HexStrDigit(int c) {
  int v = HexNibble((char)c, HEX_EITHER_CASE);
  if (v >= 0) return v;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  // The result may lie outside 0-15: 'G' gives 71 - 55 = 16 and a blank gives 32 - 48 = -16.
  return c <= '9' ? c - '0' : c - 55;
}

// What AscToBcd reads a character as: its nibble, else its low four bits up to
// 0x40 and the character upper-cased minus 55 above.
int AscDigit(int c) {
  int v = HexNibble((char)c, HEX_EITHER_CASE);
  if (v >= 0) return v;
  // So '=' (0x3D) becomes 13 and a blank (0x20) becomes 0.
  if (c <= 0x40) return c & 0x0F;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c - 55;
}

}  // namespace

int HexNibble(char ch, int digits) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (digits == HEX_DECIMAL) return -1;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (digits == HEX_EITHER_CASE && ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// The mask keeps the index within the 16 digits for any int, which lets callers pass a whole byte
// to get its low nibble.
char NibbleToHex(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

// n counts nibbles, not bytes: the bytes 12 34 with n = 3 give "123".
int BinToHexAscii(char* out, const unsigned char* bytes, int n) {
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    unsigned char b = bytes[i / 2];
    out[i] = NibbleToHex((i % 2 == 0) ? (b >> 4) : b);
  }
  return n;
}

int BinToHexAsciiZ(char* out, const unsigned char* bytes, int n) {
  int written = BinToHexAscii(out, bytes, n);
  // written is 0 when n is below 1, so out needs room for the terminator even then.
  out[written] = '\0';
  return written;
}

int HexAsciiToBin(unsigned char* out, const char* text, int n) {
  if (n <= 0) return 0;
  // Rounds up so that an odd last character gets its own byte: "123" fills the two bytes 12 30.
  int bytes = (n + 1) / 2;
  for (int i = 0; i < n; ++i) {
    char c = text[i];
    int v = HexNibble(c, HEX_EITHER_CASE);
    if (v < 0) v = (c >= ':' && c <= '?') ? c - '0' : 15;  // ':' to '?' continue as 10-15
    if (i % 2 == 0) {
      // Assigning rather than OR-ing clears whatever the byte held, so out needs no preparation
      // and the OR for the low nibble finds zeros there.
      out[i / 2] = (unsigned char)(v << 4);
    } else {
      out[i / 2] = (unsigned char)(out[i / 2] | v);
    }
  }
  return bytes;
}

void HexStrToBin(const char* text, unsigned char* out, int n) {
  for (int i = 0; i < n; ++i) {
    int hi = HexStrDigit((unsigned char)text[2 * i]);
    int lo = HexStrDigit((unsigned char)text[2 * i + 1]);
    // A sum, not an OR, so a digit value outside 0-15 changes the high nibble: "1G" gives 16 + 16
    // = 0x20. The cast keeps the low eight bits.
    out[i] = (unsigned char)(hi * 16 + lo);
  }
}

int HexStrToBytes(unsigned char* out, const char* text, int n) { return PairsToBytes(out, text, n, true); }

int HexToBytes(unsigned char* out, const char* text, int n) { return PairsToBytes(out, text, n, false); }

void BytesToHexText(char* out, const unsigned char* bytes, int n) { ToHex(out, bytes, n, true); }

void ByteToHexPair(unsigned char b, char* out) { ToHex(out, &b, 1, true); }

int HexCharValue(char ch) {
  int v = HexNibble(ch, HEX_EITHER_CASE);
  return v >= 0 ? v : ch - '0';
}

// A total within 0-255 does not prove that both characters were hex digits: "1G" gives 16 + 23 =
// 39. To refuse such input, check each HexCharValue on its own.
int HexPairValue(const char* text) { return HexCharValue(text[0]) * 16 + HexCharValue(text[1]); }

void UIntToBytesBE(uint32_t value, int n, unsigned char* out) {
  for (int i = 0; i < n; ++i) {
    int shift = 8 * (n - 1 - i);
    // Shifting a 32-bit value by 32 or more is undefined, so those leading bytes are set to 0
    // directly: n = 6 starts with two zero bytes.
    out[i] = shift < 32 ? (unsigned char)(value >> shift) : 0;
  }
}

uint32_t BytesBEToUInt(const unsigned char* bytes, int n, uint32_t* out) {
  uint32_t v = 0;
  // Each step pushes the oldest byte upwards, and beyond four bytes it drops off the top, so only
  // the last four count.
  for (int i = 0; i < n; ++i) v = (v << 8) | bytes[i];
  if (out != NULL) *out = v;
  return v;
}

int IntToDecStr(char* out, unsigned long value, int width) {
  char digits[24];
  int len = 0;
  // The body runs at least once, so a value of 0 still yields one digit.
  do {
    digits[len++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (width <= 0) width = len;
  // digits holds the units first, so the text is filled from its right end: 1234 gives "001234" at
  // width 6 and "34" at width 2.
  for (int i = 0; i < width; ++i) out[width - 1 - i] = i < len ? digits[i] : '0';
  out[width] = '\0';
  return width;
}

void BytesToHexStr(char* out, const unsigned char* bytes, int n) { ToHex(out, bytes, n, true); }

void BinToHexStr(char* out, const unsigned char* bytes, int n) { ToHex(out, bytes, n, true); }

void BinToHex(char* out, const unsigned char* bytes, int n) { ToHex(out, bytes, n, false); }

void BinToHexZ(char* out, const unsigned char* bytes, int n) { ToHex(out, bytes, n, true); }

int BinToHexChars(char* out, const unsigned char* bytes, int n) {
  ToHex(out, bytes, n, false);
  return 1;
}

void AscToBcd(const char* text, int n, unsigned char* out) {
  for (int i = 0; i + 1 < n; i += 2) {
    int hi = AscDigit((unsigned char)text[i]);
    int lo = AscDigit((unsigned char)text[i + 1]);
    out[i / 2] = (unsigned char)(hi * 16 + lo);
  }
}

int HexCharToNibble(char ch) {
  int v = HexNibble(ch, HEX_UPPER_CASE);
  if (v >= 0) return v;
  // Any other character by the same arithmetic that maps '0'-'9' and 'A'-'F'.
  int c = (unsigned char)ch;
  // 'A' is 0x41: 40 + 1 - 30 = 11, less 1 is 10. '9' is 0x39: 30 + 9 - 30 = 9, which needs no
  // correction.
  v = (c >> 4) * 10 + (c & 0x0F) - 30;
  if (v > 9) v -= 1;
  return v;
}

unsigned char HexPairToByte(char hi, char lo) {
  return (unsigned char)(HexCharToNibble(hi) * 16 + HexCharToNibble(lo));
}

unsigned char ByteToBcd(int v) {
  if (v < 0) v = 0;
  v %= 100;
  return (unsigned char)(((v / 10) << 4) | (v % 10));
}

void IntToBcd(unsigned char* out, unsigned long value, int n) {
  // Fills from the last byte, two digits a round, so a short buffer keeps the low digits: 12345 in
  // two bytes gives 23 45.
  for (int i = n - 1; i >= 0; --i) {
    int lo = (int)(value % 10);
    value /= 10;
    int hi = (int)(value % 10);
    value /= 10;
    out[i] = (unsigned char)((hi << 4) | lo);
  }
}

void ULongToBcd(unsigned long value, int n, unsigned char* out) {
  if (n <= 0) return;
  char digits[24];
  int len = snprintf(digits, sizeof digits, "%lu", value);
  for (int i = n - 1, d = len - 1; i >= 0; --i) {
    // The units must be taken before the tens because d moves left through the text. Once d is
    // below 0 the text is used up and the remaining digits are 0.
    int lo = d >= 0 ? digits[d--] - '0' : 0;
    int hi = d >= 0 ? digits[d--] - '0' : 0;
    out[i] = (unsigned char)((hi << 4) | lo);
  }
}

long BcdToLong(const unsigned char* bytes, int n, long* out) {
  // Room for 32 bytes as 64 characters and the terminator, which is why n is cut to 32.
  char text[65];
  if (n > 32) n = 32;
  if (n < 0) n = 0;
  ToHex(text, bytes, n, true);
  // The bytes 12 3A become "123A", and strtol stops at the 'A' and returns 123.
  long v = strtol(text, NULL, 10);
  if (out != NULL) *out = v;
  return v;
}

unsigned int BcdToUInt(const unsigned char* bytes, int n) {
  unsigned int v = 0;
  // A nibble above 9 keeps its weight, so 0x1A counts as 10 + 10 = 20. A total too large for the
  // type wraps.
  for (int i = 0; i < n; ++i) v = v * 100u + (unsigned)(bytes[i] >> 4) * 10u + (bytes[i] & 0x0Fu);
  return v;
}

// Adds digit by digit from the last byte: 58 + 67 gives units 15, so 5 carry 1, then tens 12, so 2
// carry 1, leaving 0x25 and a returned carry of 1. Each byte is read before it is stored, so out
// may be a or b.
int BcdAdd(const unsigned char* a, const unsigned char* b, int n, unsigned char* out) {
  int carry = 0;
  for (int i = n - 1; i >= 0; --i) {
    int lo = (a[i] & 0x0F) + (b[i] & 0x0F) + carry;
    carry = lo / 10;
    lo %= 10;
    int hi = (a[i] >> 4) + (b[i] >> 4) + carry;
    carry = hi / 10;
    hi %= 10;
    out[i] = (unsigned char)((hi << 4) | lo);
  }
  return carry;
}

int BcdSubAbs(const unsigned char* a, const unsigned char* b, int n, unsigned char* out) {
  int less = 0;
  // The first differing byte decides, since for valid BCD the byte order is also the numeric
  // order. The smaller operand is then subtracted from the larger, which leaves no final borrow.
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      less = a[i] < b[i];
      break;
    }
  }
  const unsigned char* x = less ? b : a;
  const unsigned char* y = less ? a : b;
  int borrow = 0;
  for (int i = n - 1; i >= 0; --i) {
    // For 42 - 17 the units are 2 - 7 = -5, so 5 with a borrow, and the tens are 4 - 1 - 1 = 2,
    // giving 0x25.
    int lo = (x[i] & 0x0F) - (y[i] & 0x0F) - borrow;
    borrow = lo < 0;
    if (lo < 0) lo += 10;
    int hi = (x[i] >> 4) - (y[i] >> 4) - borrow;
    borrow = hi < 0;
    if (hi < 0) hi += 10;
    // Nibbles above 9 in the input can leave a digit negative even after 10 is added; the masks
    // keep it from spilling into its neighbour.
    out[i] = (unsigned char)((((unsigned)hi & 0x0Fu) << 4) | ((unsigned)lo & 0x0Fu));
  }
  return less;
}

int BcdAddN(unsigned char* a, const unsigned char* b, int n) { return BcdAdd(a, b, n, a); }

// Stops at the first byte that absorbs the increment: 01 99 becomes 02 00. An n of 0 or less
// returns 1, the same as a wrap.
int BcdIncrement(unsigned char* bytes, int n) {
  for (int i = n - 1; i >= 0; --i) {
    int lo = (bytes[i] & 0x0F) + 1;
    int hi = bytes[i] >> 4;
    if (lo <= 9) {
      bytes[i] = (unsigned char)((hi << 4) | lo);
      return 0;
    }
    if (hi + 1 <= 9) {
      // The shift also leaves the units at 0, as when 0x19 becomes 0x20.
      bytes[i] = (unsigned char)((hi + 1) << 4);
      return 0;
    }
    bytes[i] = 0;
  }
  return 1;
}

int BcdDecrement(unsigned char* bytes, int n) {
  for (int i = n - 1; i >= 0; --i) {
    int lo = bytes[i] & 0x0F;
    int hi = bytes[i] >> 4;
    if (lo > 0) {
      bytes[i] = (unsigned char)((hi << 4) | (lo - 1));
      return 0;
    }
    if (hi > 0) {
      bytes[i] = (unsigned char)(((hi - 1) << 4) | 9);
      return 0;
    }
    // 00 becomes 99 and the borrow moves on to the next byte to the left: 10 00 ends as 09 99.
    bytes[i] = 0x99;
  }
  return 1;
}

int IncDecimalStr(char* text, int n) {
  for (int i = n - 1; i >= 0; --i) {
    int d = Digit(text[i]);
    if (d < 9) {
      // A non-digit is replaced as if it were '0', so a blank that receives the carry becomes '1'.
      text[i] = (char)('0' + d + 1);
      return 0;
    }
    text[i] = '0';
  }
  return 1;
}

int DecDecimalStr(char* text, int n) {
  for (int i = n - 1; i >= 0; --i) {
    int d = Digit(text[i]);
    if (d > 0) {
      text[i] = (char)('0' + d - 1);
      return 0;
    }
    text[i] = '9';
  }
  return 1;
}

int DecStrAdd(const char* a, const char* b, int n, char* out) {
  if (n < 0) n = 0;
  int carry = 0;
  for (int i = n - 1; i >= 0; --i) {
    int d = Digit(a[i]) + Digit(b[i]) + carry;
    carry = d / 10;
    // The digits sit one place to the right to leave out[0] for the carry: "95" + "07" gives
    // "102".
    out[i + 1] = (char)('0' + d % 10);
  }
  out[0] = (char)('0' + carry);
  out[n + 1] = '\0';
  return carry;
}

int DecStrSub(const char* a, const char* b, int n, char* out) {
  if (n < 0) n = 0;
  int borrow = 0;
  for (int i = n - 1; i >= 0; --i) {
    int d = Digit(a[i]) - Digit(b[i]) - borrow;
    borrow = d < 0;
    // A borrow left at the end means the result is 10^n too high: "05" - "07" gives "98" and
    // returns 1.
    out[i] = (char)('0' + (d < 0 ? d + 10 : d));
  }
  out[n] = '\0';
  return borrow;
}

int DecStrMul(const char* a, const char* b, char* out) {
  size_t la = strlen(a), lb = strlen(b);
  size_t len = la + lb;
  if (la == 0 || lb == 0) {
    memcpy(out, "0", 2);
    return 1;
  }
  // Long multiplication in a separate array, since la + lb digits hold any product. out is written
  // only after the operands have been used, so it may be a or b if it is large enough.
  std::vector<int> acc(len, 0);
  for (size_t i = la; i-- > 0;) {
    int carry = 0;
    for (size_t j = lb; j-- > 0;) {
      // At most 9 + 81 + 9 = 99, so the carry stays a single digit.
      int t = acc[i + j + 1] + Digit(a[i]) * Digit(b[j]) + carry;
      acc[i + j + 1] = t % 10;
      carry = t / 10;
    }
    // No earlier row has reached this position, so it is still 0 and simply takes the row's last
    // carry.
    acc[i] += carry;
  }
  // Skipping leading zeros stops at the last position so that one digit remains: "12" * "34" fills
  // 0408 and gives "408".
  size_t skip = 0;
  while (skip + 1 < len && acc[skip] == 0) ++skip;
  if (acc[skip] == 0) {
    memcpy(out, "0", 2);
    return 1;
  }
  for (size_t k = skip; k < len; ++k) out[k - skip] = (char)('0' + acc[k]);
  out[len - skip] = '\0';
  return (int)(len - skip);
}

int HiNibble(unsigned char b) { return b >> 4; }
int LoNibble(unsigned char b) { return b & 0x0F; }
int BcdByteToInt(unsigned char b) { return (b >> 4) * 10 + (b & 0x0F); }

uint16_t ReadU16BE(const unsigned char* p) { return (uint16_t)((p[0] << 8) | p[1]); }

void WriteU16BE(unsigned char* p, uint16_t v) {
  p[0] = (unsigned char)(v >> 8);
  p[1] = (unsigned char)v;
}

const char* Int64ToBase(int64_t value, int base) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Clearing the buffer terminates the text built below and makes a refused base return "".
  memset(tBaseText, 0, sizeof tBaseText);
  if (base < 2 || base > 36) return tBaseText;
  // Negating as unsigned avoids the signed overflow INT64_MIN would cause; its magnitude comes out
  // as 2^63.
  uint64_t mag = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
  char digits[65];
  int len = 0;
  do {
    digits[len++] = kDigits[mag % (uint64_t)base];
    mag /= (uint64_t)base;
  } while (mag != 0);
  int o = 0;
  if (value < 0) tBaseText[o++] = '-';
  while (len > 0) tBaseText[o++] = digits[--len];
  return tBaseText;
}

long StrNToLong(const char* text, int n, long* out) {
  char part[16];
  if (n > 15) n = 15;
  if (n < 0) n = 0;
  size_t len = strnlen(text, (size_t)n);
  // The terminated copy stops strtol from reading digits after the first n: "123456" with n = 4
  // gives 1234.
  memcpy(part, text, len);
  part[len] = '\0';
  long v = strtol(part, NULL, 10);
  if (out != NULL) *out = v;
  return v;
}

int ParseDecimal(long* out, const char* text, int n) {
  if (out != NULL) *out = 0;
  int i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < n && text[i] >= '0' && text[i] <= '9') return 0;
  return i;
}

int HexBytesToInt(const unsigned char* bytes, long* out, int n) {
  char text[129];
  if (n > 64) n = 64;
  if (n < 0) n = 0;
  ToHex(text, bytes, n, true);
  ParseDecimal(out, text, 2 * n);
  return 0;
}

int CountLeadingDigits(const char* text, int n) {
  int i = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  return i;
}

long ParseLeadingInt(const char* text, int n) {
  int count = CountLeadingDigits(text, n);
  long v = 0;
  for (int i = 0; i < count; ++i) {
    int d = text[i] - '0';
    // Tested before the multiplication, because signed overflow is undefined and could not be
    // detected afterwards.
    if (v > (LONG_MAX - d) / 10) return LONG_MAX;
    v = v * 10 + d;
  }
  return v;
}

void XorBytes(unsigned char* dst, const unsigned char* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] ^= src[i];
}

// Passing the result of one block as initial for the next gives the same value as one call over
// both.
unsigned char CalcLrc(const unsigned char* bytes, int n, unsigned char initial) {
  for (int i = 0; i < n; ++i) initial ^= bytes[i];
  return initial;
}

uint16_t CalcCrc16(const unsigned char* bytes, int n) {
  uint16_t reg = 0;
  for (int i = 0; i < n; ++i) {
    reg ^= bytes[i];
    for (int k = 0; k < 8; ++k) {
      // The low bit must be saved before the shift drops it. For the single byte 0x80 seven shifts
      // bring its bit to the low end, the eighth shifts it out, and the result is 0x8005.
      bool out = (reg & 1) != 0;
      reg = (uint16_t)(reg >> 1);
      if (out) reg ^= 0x8005;
    }
  }
  return reg;
}

void PrintHexToStdout(const unsigned char* bytes, int n) {
  // A negative n would turn into a huge size in the allocation below.
  if (n < 0) n = 0;
  std::vector<char> text(2 * (size_t)n + 1);
  ToHex(text.data(), bytes, n, true);
  printf("Data:%s\n", text.data());
}
