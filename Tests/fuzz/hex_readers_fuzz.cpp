// Fuzzes the hex and BCD readers with outputs sized exactly to what each may
// write: any write past them, or read past the input, is a finding.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "HexBcd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int n = data[0];  // requested count
  const char* raw = (const char*)data + 1;
  size_t len = size - 1;
  std::vector<char> text(raw, raw + len);
  text.push_back('\0');  // a terminated copy, possibly with zero bytes inside

  // Readers told a count larger than the text stop at its end.
  {
    // n 0 converts the whole text: strlen / 2 bytes.
    size_t room = n == 0 ? strlen(text.data()) / 2 : (size_t)n;
    std::vector<unsigned char> out(room + 1);
    int r = HexStrToBytes(out.data(), text.data(), n);
    if (r < 0 || r > (int)room) __builtin_trap();
    r = HexToBytes(out.data(), text.data(), n);
    if (r < 0 || r > (int)room) __builtin_trap();
  }
  // Readers of an exact count are given that much text.
  {
    int chars = (int)len;
    std::vector<unsigned char> out((size_t)(chars + 1) / 2);
    if (HexAsciiToBin(out.data(), raw, chars) != (chars + 1) / 2) __builtin_trap();
    std::vector<unsigned char> out2(len / 2);
    HexStrToBin(raw, out2.data(), (int)(len / 2));
    std::vector<unsigned char> out3(len / 2);
    AscToBcd(raw, (int)len, out3.data());
    // Round trip of what HexAsciiToBin packs.
    std::vector<char> hex(out.size() * 2 + 1);
    BinToHexAsciiZ(hex.data(), out.data(), (int)out.size() * 2);
    std::vector<unsigned char> back(out.size());
    if (HexStrToBytes(back.data(), hex.data(), (int)out.size()) != (int)out.size()) __builtin_trap();
    if (!out.empty() && memcmp(back.data(), out.data(), out.size()) != 0) __builtin_trap();
  }
  if (len >= 2) (void)HexPairValue(raw);
  return 0;
}
