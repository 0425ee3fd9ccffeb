// Fuzzes the amount formatters with arbitrary texts: results stay within
// their documented sizes and every in-place edit stays inside a buffer sized
// for it.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "AmountFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int group = data[0] % 8;
  std::string text((const char*)data + 1, size - 1);
  text = text.substr(0, text.find('\0'));  // the texts are C strings

  const char* c = FormatAmountCommas(text.c_str());
  if (strlen(c) > 24 + 8) __builtin_trap();

  {
    // Worst case: a separator every character.
    std::vector<char> buf(2 * text.size() + 1);
    memcpy(buf.data(), text.c_str(), text.size() + 1);
    InsertSeparator(buf.data(), ',', group);
    // A buffer with room for only part of the separators.
    size_t small = text.size() + 1 + text.size() / 7;
    std::vector<char> tight(small);
    memcpy(tight.data(), text.c_str(), text.size() + 1);
    InsertSeparator(tight.data(), ',', group, tight.size());
    if (strlen(tight.data()) >= tight.size()) __builtin_trap();
  }
  {
    std::vector<char> buf(text.size() + 2);
    memcpy(buf.data(), text.c_str(), text.size() + 1);
    StripLeadingZeros(buf.data());
    if (buf[0] == '\0' || (buf[0] == '0' && buf[1] != '\0')) __builtin_trap();
  }
  {
    std::vector<char> buf(text.size() + 5);
    memcpy(buf.data(), text.c_str(), text.size() + 1);
    int n = InsertDecimalPoint(buf.data());
    if (n != (int)strlen(buf.data())) __builtin_trap();
  }
  if (strlen(ToPersianDigits(text.c_str())) > 64) __builtin_trap();
  {
    char sum[13];
    AddAmountStr12(text.c_str(), text.c_str(), sum);
    if (strlen(sum) != 12) __builtin_trap();
  }
  return 0;
}
