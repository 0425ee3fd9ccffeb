// Fuzz target: the field extractors over arbitrary texts, field numbers and output
// sizes. An extract always fits its output and is terminated inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FieldExtract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int n = static_cast<int8_t>(data[0]);
  const int outSize = data[1] % 40;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);  // cut at a zero byte by the callee
  char* (*const extractors[])(const char*, int, char*, int) = {GetPipeField, GetDollarField, GetStarField,
                                                               GetBackslashField};
  for (auto fn : extractors) {
    // Exactly outSize bytes, so ASan sees any write past the output.
    std::vector<char> out(static_cast<size_t>(outSize > 0 ? outSize : 1), '#');
    char* r = fn(text.c_str(), n, outSize > 0 ? out.data() : nullptr, outSize);
    if (r != nullptr && (r != out.data() || std::memchr(out.data(), '\0', out.size()) == nullptr)) std::abort();
    if (r != nullptr && std::strstr(text.c_str(), r) == nullptr) std::abort();
  }
  return 0;
}
