// Fuzz target: the store's load of INTERNALCFG.XML (pugixml, plain, hex and
// sealed entries, the set-aside of a damaged file) from arbitrary file bytes,
// in a memory-backed terminal home whose device key opens the seed store's
// secrets. What the store takes from a file survives its own save and a
// second load (see store_check.h).
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "fuzz_home.h"
#include "store_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::MakeHome("store"), true);
  (void)ready;
  const std::string file(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile("INTERNALCFG.XML", file);
  fuzz::LoadAndCheckStore(file);
  return 0;
}
