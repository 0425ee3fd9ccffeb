// Keypad and buzzer. Keys come from the control channel into a queue that the
// application reads; kbGetKeyMs sleeps on a condition variable until a key comes
// or its time-out ends. Every tone (beep, sysBeef and the key beep of the keypad
// settings) is recorded with its frequency and duration, and the "tones" command
// returns the record.
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "keypad.h"
#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"

namespace pc {
namespace {

constexpr size_t kMaxQueuedKeys = 256;
constexpr size_t kMaxTones = 10000;

struct KeyName {
  const char* name;
  int code;
};
const KeyName kKeyNames[] = {
    {"enter", KEY_ENTER},
    {"esc", KEY_ESC},
    {"cancel", KEY_ESC},
    {"back", KEY_BACK},
    {"clear", KEY_BACK},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"f1", KEY_INPUT_MODE},
    {"mode", KEY_INPUT_MODE},
    {"f2", KEY_FUNCTION},
    {"touchidle", KEY_IDLE_TOUCH},
};

// sysBeef kinds: one of eight pitches, 1800 Hz + 200 Hz per kind.
uint32_t beef_frequency(int kind) {
  if (kind < 0) kind = 0;
  if (kind > 7) kind = 7;
  return 1800u + 200u * uint32_t(kind);
}

class Keypad {
 public:
  bool push(const std::vector<int>& codes) {
    KbdSetting setting;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.size() + codes.size() > kMaxQueuedKeys) return false;
      for (int c : codes) queue_.push_back(c);
      setting = setting_;
    }
    cv_.notify_all();
    if (setting.beep)  // the keypad beeps as each key goes down
      for (size_t i = 0; i < codes.size(); ++i) record_tone(setting.frequency, setting.duration);
    return true;
  }

  int pop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (queue_.empty()) {
      if (ms <= 0) return KEY_NONE;
      auto wait = std::chrono::milliseconds(real_ms(uint32_t(ms)));
      if (!cv_.wait_for(lock, wait, [this] { return !queue_.empty(); })) return -1;
    }
    int key = queue_.front();
    queue_.pop_front();
    return key;
  }

  bool waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
  }

  void flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }

  KbdSetting setting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return setting_;
  }

  void set_setting(const KbdSetting& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    setting_ = s;
  }

  void record_tone(uint32_t frequency, uint32_t ms) {
    std::lock_guard<std::mutex> lock(tone_mutex_);
    if (tones_.size() >= kMaxTones) tones_.erase(tones_.begin());
    tones_.push_back({frequency, ms});
  }

  std::vector<Tone> tones() {
    std::lock_guard<std::mutex> lock(tone_mutex_);
    return tones_;
  }

  void clear_tones() {
    std::lock_guard<std::mutex> lock(tone_mutex_);
    tones_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<int> queue_;
  KbdSetting setting_{0, 2800, 20, 120, 1};
  std::mutex tone_mutex_;
  std::vector<Tone> tones_;
};

Keypad& keypad() {
  static Keypad* k = new Keypad;
  return *k;
}

// A key by name, by its single character ("5" is the digit key 5) or by its code
// (two or more decimal digits, or 0x and hexadecimal digits); -1 when unknown.
int parse_key(const std::string& token) {
  for (const KeyName& k : kKeyNames)
    if (strcasecmp(token.c_str(), k.name) == 0) return k.code;
  if (token.size() == 1) {
    unsigned char c = static_cast<unsigned char>(token[0]);
    return c > 0x20 && c < 0x7F ? c : -1;
  }
  bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
  const char* digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
  std::string body = hex ? token.substr(2) : token;
  if (body.empty() || body.size() > 5 || body.find_first_not_of(digits) != std::string::npos) return -1;
  long v = std::strtol(body.c_str(), nullptr, hex ? 16 : 10);
  return v >= 1 && v <= 0xFFFF ? int(v) : -1;
}

void play(uint32_t frequency, uint32_t ms) {
  keypad().record_tone(frequency, ms);
  // The buzzer call lasts as long as its tone, so that tones played one after the
  // other are heard one after the other.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(real_ms(ms)));
}

}  // namespace

std::vector<Tone> tones() { return keypad().tones(); }
void clear_tones() { keypad().clear_tones(); }

void register_keypad_verbs() {
  // "key K [K...]": keys by name (enter, esc, cancel, back, clear, up, down, f1, mode,
  // f2, touchidle), by character ("0" to "9") or by code (13, 0xF002).
  control_register("key", [](const std::string& args) -> std::string {
    std::vector<int> codes;
    for (const std::string& token : split_list(args, ' ')) {
      int code = parse_key(token);
      if (code < 0) return "ERR unknown key: " + token;
      codes.push_back(code);
    }
    if (codes.empty()) return "ERR usage: key NAME|CODE...";
    return keypad().push(codes) ? "OK" : "ERR key queue full";
  });
  // "keys DIGITS": the digit keys of the text, in order.
  control_register("keys", [](const std::string& args) -> std::string {
    if (args.empty() || args.find_first_not_of("0123456789") != std::string::npos) return "ERR usage: keys DIGITS";
    std::vector<int> codes(args.begin(), args.end());
    return keypad().push(codes) ? "OK" : "ERR key queue full";
  });
  // "tones": [{"freq":F,"ms":D},...]; "tones clear" empties the record.
  control_register("tones", [](const std::string& args) -> std::string {
    if (args == "clear") {
      clear_tones();
      return "OK";
    }
    if (!args.empty()) return "ERR usage: tones [clear]";
    std::string json = "[";
    for (const Tone& t : tones()) {
      if (json.size() > 1) json += ",";
      json += "{\"freq\":" + std::to_string(t.frequency) + ",\"ms\":" + std::to_string(t.ms) + "}";
    }
    return json + "]";
  });
}

}  // namespace pc

extern "C" {

int kbhit(void) { return pc::keypad().waiting() ? 1 : 0; }

int kbGetKey(void) { return pc::keypad().pop(0); }

int kbGetKeyMs(int ms) {
  int key = pc::keypad().pop(ms);
  return key > 0 ? key : KEY_TIMEOUT;
}

void kbFlush(void) { pc::keypad().flush(); }

void beep(unsigned int frequency, unsigned int ms) { pc::play(frequency, ms); }

void sysBeef(int kind, int ms) { pc::play(pc::beef_frequency(kind), ms > 0 ? uint32_t(ms) : 0u); }

int sys_kbd_get(KbdSetting* setting) {
  if (setting == nullptr) return -1;
  *setting = pc::keypad().setting();
  return 0;
}

int sys_kbd_set(const KbdSetting* setting) {
  if (setting == nullptr) return -1;
  pc::keypad().set_setting(*setting);
  return 0;
}

}  // extern "C"
