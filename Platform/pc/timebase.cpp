// Platform time: the millisecond tick and the time scale.
//
// The tick counts milliseconds from the host's monotonic clock, `time_scale()`
// times faster than real time, plus a test offset, modulo 2^32. Changing the scale
// keeps the tick continuous: it runs on from the value it had at the change.
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "pc_internal.h"
#include "pc_private.h"
#include "sys.h"

namespace pc {
namespace {

constexpr double kMinScale = 0.001;
constexpr double kMaxScale = 100000.0;

int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool valid_scale(double s) { return std::isfinite(s) && s >= kMinScale && s <= kMaxScale; }

class TimeBase {
 public:
  TimeBase() {
    anchor_real_ns_ = monotonic_ns();
    // Like a terminal's tick, which counts from power-on: the host's uptime.
    // Whole milliseconds, as the tick counts them.
    anchor_tick_ms_ = double(anchor_real_ns_ / 1000000);  // NOLINT(bugprone-integer-division)
    if (const char* env = std::getenv("QEL_TIME_SCALE")) {
      char* end = nullptr;
      double s = std::strtod(env, &end);
      if (end != env && *end == 0 && valid_scale(s)) scale_ = s;
    }
  }

  double scale() {
    std::lock_guard<std::mutex> lock(mutex_);
    return scale_;
  }

  void set_scale(double s) {
    if (!valid_scale(s)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = monotonic_ns();
    anchor_tick_ms_ = scaled_ms_locked(now);
    anchor_real_ns_ = now;
    scale_ = s;
  }

  uint32_t tick() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (held_) return held_value_;
    uint64_t ms = uint64_t(scaled_ms_locked(monotonic_ns()));
    return uint32_t(ms + offset_);
  }

  void set_offset(uint32_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = offset;
  }

  void hold(uint32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
    held_value_ = value;
  }

  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
  }

 private:
  double scaled_ms_locked(int64_t now_ns) const {
    return anchor_tick_ms_ + double(now_ns - anchor_real_ns_) / 1e6 * scale_;
  }

  std::mutex mutex_;
  double scale_ = 1.0;
  int64_t anchor_real_ns_ = 0;
  double anchor_tick_ms_ = 0;
  uint32_t offset_ = 0;
  bool held_ = false;
  uint32_t held_value_ = 0;
};

TimeBase& time_base() {
  static TimeBase* base = new TimeBase;
  return *base;
}

std::string format_scale(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

double time_scale() { return time_base().scale(); }

void set_time_scale(double scale) { time_base().set_scale(scale); }

uint32_t real_ms(uint32_t ms) {
  if (ms == 0) return 0;
  double real = std::ceil(double(ms) / time_scale());
  if (real < 1) return 1;
  if (real > 4294967295.0) return 0xFFFFFFFFu;
  return uint32_t(real);
}

void set_tick_offset(uint32_t offset) { time_base().set_offset(offset); }
void hold_tick(uint32_t value) { time_base().hold(value); }
void release_tick() { time_base().release(); }

void register_timebase_verbs() {
  // "timescale" answers the scale; "timescale N" sets it (0.001 to 100000).
  control_register("timescale", [](const std::string& args) -> std::string {
    if (args.empty()) return format_scale(time_scale());
    char* end = nullptr;
    double s = std::strtod(args.c_str(), &end);
    if (end == args.c_str() || *end != 0 || !valid_scale(s)) return "ERR timescale wants a number from 0.001 to 100000";
    set_time_scale(s);
    return "OK";
  });
}

}  // namespace pc

extern "C" uint32_t sysGetTimerCount(void) { return pc::time_base().tick(); }
