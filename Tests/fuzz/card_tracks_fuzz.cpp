// Fuzz target: the card-track readers and the small text readers over arbitrary
// bytes. Input: byte 0 the length of the track-2 part, byte 1 a field number,
// byte 2 a split character, then track 2 and track 3. Tracks go into buffers of
// exactly the readers' sizes, so ASan sees any access past them; a card number
// found is 13 to 19 characters standing before the track's first '='. A track 2
// the reader takes is also swiped through the PC reader and read into the
// transaction record: it is marked read exactly when its card number was found,
// and a refused swipe leaves no card data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CardTracks.h"
#include "SmallHelpers.h"
#include "TranObj.h"
#include "mag.h"
#include "pc_internal.h"

namespace {

void CheckPan(const char* pan, const char* text, size_t start) {
  size_t len = strlen(pan);
  if (len < 13 || len > 19) abort();
  if (memcmp(pan, text + start, len) != 0 || text[start + len] != '=') abort();
  if (memchr(text, '=', start + len) != nullptr) abort();  // the first '='
}

void FuzzTracks(const std::string& t2, const std::string& t3) {
  std::vector<char> track2(TRACK2_BUFFER_SIZE, 0), track3(TRACK3_BUFFER_SIZE, 0), pan(PAN_BUFFER_SIZE, '#');
  memcpy(track2.data(), t2.data(), std::min(t2.size(), track2.size()));  // may be unterminated
  memcpy(track3.data(), t3.data(), std::min(t3.size(), track3.size()));
  pan.back() = '\0';
  const std::string before(pan.data());
  int r = GetPanFromTracks(pan.data(), track2.data(), track3.data());
  if (r == 12) {
    if (before != pan.data()) abort();
    return;
  }
  if (r != 0) abort();
  if (track2[0] != '\0')
    CheckPan(pan.data(), track2.data(), 0);
  else
    CheckPan(pan.data(), track3.data(), 2);
}

bool Swipeable(const std::string& t) {
  if (t.empty() || t.size() > 37) return false;
  for (unsigned char c : t)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

void FuzzSwipe(const std::string& t2) {
  if (!Swipeable(t2) || t2 == "bad") return;
  if (pc::control_dispatch("swipe " + t2) != "OK") abort();
  memset(&g_TranObj, 0x5A, sizeof g_TranObj);
  int r = MagReadToTranObj();
  const IsoFieldBuffers& f = g_TranObj.IsoFields;
  if (r == 0) {
    if (g_TranObj.nCardRead != 1 || t2 != f.szTrack2) abort();
    CheckPan(f.szPan, f.szTrack2, 0);
    if (t2.size() < 24) abort();
  } else {
    if (r != 12 || g_TranObj.nCardRead != 0) abort();
    for (size_t i = 0; i < sizeof f.szPan; ++i)
      if (f.szPan[i] != 0) abort();
    for (size_t i = 0; i < sizeof f.szTrack2; ++i)
      if (f.szTrack2[i] != 0) abort();
  }
}

void FuzzTextReaders(const std::string& text, int n, char c) {
  GetStarListInt(text.c_str(), n);
  for (size_t size : {size_t{1}, size_t{4}, text.size() + 1}) {
    std::vector<char> out(size, '#');
    const char* rest = SplitAtChar(text.c_str(), c, out.data(), out.size());
    if (memchr(out.data(), '\0', out.size()) == nullptr) abort();
    if (rest != nullptr && (rest <= text.c_str() || rest > text.c_str() + strlen(text.c_str()) || rest[-1] != c))
      abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (magOpen(), true);
  (void)ready;
  if (size < 3) return 0;
  const size_t split = std::min<size_t>(data[0], size - 3);
  const std::string t2(reinterpret_cast<const char*>(data + 3), split);
  const std::string t3(reinterpret_cast<const char*>(data + 3 + split), size - 3 - split);
  FuzzTracks(t2, t3);
  FuzzSwipe(t2);
  FuzzTextReaders(t2 + t3, static_cast<int8_t>(data[1]), static_cast<char>(data[2]));
  return 0;
}
