// Magnetic-stripe reader: a slot holding the last card swiped through the control
// channel ("swipe TRACK2", or "swipe bad" for a card the reader cannot read) until
// the application reads it or resets the reader. Track data is never logged, and
// the slot is wiped once the card is taken.
#include <string.h>

#include <mutex>
#include <string>

#include "mag.h"
#include "pc_internal.h"
#include "pc_private.h"

namespace pc {
namespace {

constexpr size_t kMaxTrack2 = 37;  // ISO/IEC 7813 track 2 data characters
constexpr int kTrack2Read = 0x02;
constexpr int kAllTracksUnreadable = 0x70;

class CardSlot {
 public:
  void set_open(bool open) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    if (!open) clear_locked();
  }

  bool swipe(const std::string& track2, bool unreadable) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    clear_locked();
    swiped_ = true;
    unreadable_ = unreadable;
    if (!unreadable) {
      memcpy(track2_, track2.data(), track2.size());
      track2_[track2.size()] = 0;
    }
    return true;
  }

  void reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_locked();
  }

  bool swiped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && swiped_;
  }

  int take(char* track1, char* track2, char* track3) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (track1) track1[0] = 0;
    if (track2) track2[0] = 0;
    if (track3) track3[0] = 0;
    if (!open_ || !swiped_) return 0;
    int result = kAllTracksUnreadable;
    if (!unreadable_) {
      if (track2) strcpy(track2, track2_);
      result = kTrack2Read;
    }
    clear_locked();
    return result;
  }

 private:
  void clear_locked() {
    explicit_bzero(track2_, sizeof track2_);
    swiped_ = false;
    unreadable_ = false;
  }

  std::mutex mutex_;
  bool open_ = false;
  bool swiped_ = false;
  bool unreadable_ = false;
  char track2_[kMaxTrack2 + 1] = {};
};

CardSlot& slot() {
  static CardSlot* s = new CardSlot;
  return *s;
}

bool valid_track2(const std::string& t) {
  if (t.empty() || t.size() > kMaxTrack2) return false;
  for (unsigned char c : t)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

}  // namespace

void register_mag_verbs() {
  // "swipe TRACK2" (at most 37 characters) or "swipe bad".
  control_register("swipe", [](const std::string& args) -> std::string {
    bool bad = args == "bad";
    if (!bad && !valid_track2(args)) return "ERR usage: swipe TRACK2 (1 to 37 characters) | swipe bad";
    if (!slot().swipe(args, bad)) return "ERR card reader closed";
    return "OK";
  });
}

}  // namespace pc

extern "C" {

int magOpen(void) {
  pc::slot().set_open(true);
  return 0;
}

int magClose(void) {
  pc::slot().set_open(false);
  return 0;
}

void magReset(void) { pc::slot().reset(); }

int magSwiped(void) { return pc::slot().swiped() ? 1 : 0; }

int magRead(char* track1, char* track2, char* track3) { return pc::slot().take(track1, track2, track3); }

}  // extern "C"
