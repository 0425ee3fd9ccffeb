// Fuzz target: the four field-48 handlers of replies (voucher, working keys,
// terminal information, Sheba list) over arbitrary text, with a real
// configuration store in a temporary directory. The voucher fields must stay
// terminated within their sizes and the record around them untouched.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "OnlineProc.h"
#include "TranObj.h"
#include "config.h"
#include "pc_internal.h"

namespace {

char g_Dir[] = "/tmp/field48_fuzz_XXXXXX";

void RemoveDir() {
  std::string cmd = std::string("rm -rf ") + g_Dir;
  if (system(cmd.c_str()) != 0) return;
}

bool Setup() {
  char* dir = mkdtemp(g_Dir);
  if (dir == nullptr) abort();
  atexit(RemoveDir);
  if (chdir(dir) != 0) abort();
  pc::set_time_scale(1000);
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size > 900) size = 900;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the handlers get the field's text up to its terminator
  int length = static_cast<int>(text.size());
  std::memset(&g_TranObj, 0x5A, sizeof g_TranObj);
  SaveVoucherFromResponse(text.c_str(), length);
  if (g_TranObj.szVoucherPin[32] != '\0' || g_TranObj.szVoucherSerial[64] != '\0') abort();
  if (g_TranObj.szProductName[0] != 0x5A || g_TranObj.r242[64] != 0x5A) abort();
  SaveWorkingKeysFromResponse(text.c_str(), length);
  SaveTerminalInfoFromResponse(text.c_str(), length);
  SaveShebaListFromResponse(text.c_str(), length);
  return 0;
}
