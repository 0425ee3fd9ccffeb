// Fuzz target: the configuration import-file reader over arbitrary bytes. Every
// pair it hands on must have a valid key and a value without zero bytes within
// the length limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int pairs = 0;
  const pc::ImportResult r = pc::parse_import(
      reinterpret_cast<const char*>(data), size,
      [&](const std::string& key, const std::string& value) {
        if (pc::config_key_problem(key.data(), key.size()) != nullptr) std::abort();
        if (key.find('=') != std::string::npos) std::abort();
        if (value.size() > pc::kMaxImportValueBytes) std::abort();
        if (value.find('\0') != std::string::npos) std::abort();
        if (value.find('\n') != std::string::npos) std::abort();
        return ++pairs < 1000 || (size & 1) == 0;
      },
      "fuzz", nullptr);
  if (r.accepted != pairs) std::abort();
  return 0;
}
