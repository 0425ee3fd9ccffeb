// Fuzz target: the four field-48 handlers of replies (voucher, working keys,
// terminal information, Sheba list) over arbitrary text, with a real
// configuration store in a memory-backed terminal home (see fuzz_home.h). The
// voucher fields must stay terminated within their sizes and the record around
// them untouched.
//
// The handlers show a message when a reply is malformed; its tone and its wait
// for a key take real milliseconds on the PC platform (at least one each, at
// any time scale), which held the target to a few hundred inputs a second. The
// link wraps both (see CMakeLists.txt): the tone is not played, the wait ends at
// once with no key.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "OnlineProc.h"
#include "TranObj.h"
#include "config.h"
#include "fuzz_home.h"
#include "pc_internal.h"

namespace {

bool Setup() {
  fuzz::MakeHome("field48");
  pc::set_time_scale(1000);
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
  return true;
}

}  // namespace

extern "C" {
void __wrap_beep(unsigned int, unsigned int) {}
int __wrap_kbGetKeyMs(int) { return 255; }  // no key in time
}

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
