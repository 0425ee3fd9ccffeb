// Fuzz target: the restore of the store from its backup (INTERNALCFG_B.XML,
// arbitrary bytes) and the load of the restored store at the start that
// follows. Only a copy that ends with the 100 zero bytes of the backup's pad
// replaces the store, with exactly the bytes before the pad, and asks for the
// reboot; anything else leaves the store as it was. The reboot is wrapped at
// link time (see CMakeLists.txt) so the target goes on to the start's load.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "ConfigAccess.h"
#include "ConfigBackup.h"
#include "config.h"
#include "fuzz_home.h"
#include "store_check.h"

namespace {

int g_Resets = 0;

// The store the restore may replace: a few entries, one of them sealed.
std::string MakeStore() {
  fuzz::MakeHome("restore");
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
  if (PutCfgData("ACQS._1.HOST.TID", "12345678", 8) != 0) abort();
  if (PutCfgData("TERMINAL.SEC_M", "\x01\x23\x45\x67\x89\xAB\xCD\xEF\xFE\xDC\xBA\x98\x76\x54\x32\x10", 16) != 0)
    abort();
  return fuzz::ReadFile("INTERNALCFG.XML");
}

}  // namespace

extern "C" void __wrap_sysReset(void) { ++g_Resets; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kStore = MakeStore();
  const std::string backup(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile("INTERNALCFG.XML", kStore);
  fuzz::WriteFile("INTERNALCFG_B.XML", backup);
  g_Resets = 0;
  if (RestoreInternalCfg() != -1) abort();

  const bool padded = size >= 100 && backup.find_first_not_of('\0', size - 100) == std::string::npos;
  const std::string store = fuzz::ReadFile("INTERNALCFG.XML");
  if (padded != (g_Resets == 1) || g_Resets > 1) abort();
  if (store != (padded ? backup.substr(0, size - 100) : kStore)) abort();
  if (access("INTERNALCFG.XML.tmp", F_OK) == 0) abort();
  fuzz::LoadAndCheckStore(store);
  return 0;
}
