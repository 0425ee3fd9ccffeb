// Fuzz target: the journal's detail screen over an arbitrary record (up to the
// 9304 bytes of a journal record, zeros after a shorter input) in the
// transaction record. Every text the screen hands to the display must be
// well-formed UTF-8, and no field may be read past its end (ASan watches the
// record's bounds).
//
// The link wraps the key wait (it ends at once with Esc) and DispText (each text
// is checked, then drawn as usual); see CMakeLists.txt.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "JournalScreens.h"
#include "TranObj.h"
#include "VisualText.h"
#include "fuzz_home.h"
#include "keypad.h"

namespace {

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool WellFormedUtf8(const unsigned char* s) {
  while (*s) {
    unsigned c = *s;
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || (n == 1 && c < 0xC2) || c > 0xF4) return false;
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (int i = 1; i <= n; ++i) {
      if ((s[i] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (s[i] & 0x3F);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    s += n + 1;
  }
  return true;
}

bool Setup() {
  fuzz::MakeHome("journal_detail");
  InitTextMutex();
  return true;
}

}  // namespace

extern "C" {
int __real__Z8DispTextiiiiiPKcii(int x, int y, int w, int h, int align, const char* text, int fg, int bg);
int __wrap_kbGetKeyMs(int) { return KEY_ESC; }
int __wrap__Z8DispTextiiiiiPKcii(int x, int y, int w, int h, int align, const char* text, int fg, int bg) {
  if (text == nullptr || !WellFormedUtf8(reinterpret_cast<const unsigned char*>(text))) abort();
  return __real__Z8DispTextiiiiiPKcii(x, y, w, h, align, text, fg, bg);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  std::memset(&g_TranObj, 0, sizeof g_TranObj);
  std::memcpy(&g_TranObj, data, size < sizeof g_TranObj ? size : sizeof g_TranObj);
  if (ShowTransDetailIndexed(0, 1) != DETAIL_END) abort();
  return 0;
}
