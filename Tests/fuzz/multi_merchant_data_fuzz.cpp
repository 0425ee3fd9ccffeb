// Fuzz target: the multi-merchant sale table of the organisation data. The
// reader looks at no byte past the size it is given; a table it accepts holds 1
// to 8 merchants, each with an algorithm number of 1 to 9 digits other than 22
// and sale data of at most 19 characters, all terminated and all taken from the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "OrgSaleScreens.h"

static bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly size bytes, no terminator, so ASan sees a read past them.
  std::vector<char> input(data, data + size);
  MultiMerchantTable table;
  int r = ParseMultiMerchantData(input.data(), input.size(), &table);
  if (r == 0) return 0;
  if (r != 1 || table.count < 1 || table.count > MULTI_MERCHANT_MAX) std::abort();
  const std::string text(input.begin(), input.end());
  for (int k = 0; k < table.count; k++) {
    const char* alg = table.szAlg[k];
    if (!Terminated(alg, sizeof table.szAlg[k]) || !Terminated(table.szData[k], sizeof table.szData[k])) std::abort();
    size_t n = std::strlen(alg);
    if (n < 1 || n > MULTI_MERCHANT_ALG_MAX || std::strspn(alg, "0123456789") != n || std::atoi(alg) == 22)
      std::abort();
    if (text.find(alg) == std::string::npos || text.find(table.szData[k]) == std::string::npos) std::abort();
  }
  return 0;
}
