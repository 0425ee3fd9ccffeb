// System services: start-up of the platform, delays, the terminal clock, identity
// from provisioning, reboot, backlight time and the suspend delay.
//
// The terminal clock is the PC's local clock plus an offset: sysSetTime moves the
// offset, the PC clock itself is never changed. The serial number and the modules
// come from home/keys/identity.txt (SERIAL=..., MODULES=lan,wifi,...); without
// them the terminal is "000000000000" with a LAN port only.
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "identity.h"
#include "pc_internal.h"
#include "pc_private.h"
#include "platform_log.h"
#include "sys.h"

namespace pc {
namespace {

const char kDefaultSerial[] = "000000000000";
const char kDefaultModules[] = "lan";
constexpr size_t kSerialLength = 12;
constexpr int kRebootStatus = 3;

std::mutex clock_mutex;
int64_t clock_offset_s = 0;  // terminal clock minus the PC's local clock

std::atomic<int> backlight_seconds{-1};
std::atomic<uint64_t> suspend_calls{0};
std::atomic<int> suspend_last{0};

// The PC's local wall-clock time, counted as if it were UTC (so that adding an
// offset never meets a daylight-saving change).
int64_t local_wall_seconds() {
  time_t now = time(nullptr);
  struct tm lt {};
  localtime_r(&now, &lt);
  return int64_t(timegm(&lt));
}

int bcd_value(uint8_t b) {
  if ((b >> 4) > 9 || (b & 0x0F) > 9) return -1;
  return (b >> 4) * 10 + (b & 0x0F);
}

uint8_t to_bcd(int v) { return uint8_t(((v / 10) << 4) | (v % 10)); }

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A real date and time of the 20YY clock from six BCD bytes, else false.
bool bcd_to_tm(const uint8_t* bcd, struct tm* out) {
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = bcd_value(bcd[i])) < 0) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = 2000 + v[0];
  if (v[1] < 1 || v[1] > 12) return false;
  int days = kDays[v[1] - 1] + (v[1] == 2 && leap(year) ? 1 : 0);
  if (v[2] < 1 || v[2] > days || v[3] > 23 || v[4] > 59 || v[5] > 59) return false;
  *out = {};
  out->tm_year = year - 1900;
  out->tm_mon = v[1] - 1;
  out->tm_mday = v[2];
  out->tm_hour = v[3];
  out->tm_min = v[4];
  out->tm_sec = v[5];
  return true;
}

std::string serial_number() {
  std::string sn = identity_value("SERIAL").value_or("");
  if (sn.empty()) sn = kDefaultSerial;
  if (sn.size() > kSerialLength) sn.resize(kSerialLength);
  return sn;
}

std::string clock_text() {
  uint8_t bcd[8];
  sysGetTime(bcd);
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", bcd[0], bcd[1], bcd[2], bcd[3], bcd[4], bcd[5]);
  return text;
}

}  // namespace

uint64_t suspend_delay_calls() { return suspend_calls.load(); }
int suspend_delay_last_value() { return suspend_last.load(); }

void register_system_verbs() {
  // "clock" answers the terminal clock as YYMMDDhhmmss; "clock set YYMMDDhhmmss" sets it.
  control_register("clock", [](const std::string& args) -> std::string {
    if (args.empty()) return clock_text();
    if (args.compare(0, 4, "set ") != 0) return "ERR usage: clock [set YYMMDDhhmmss]";
    std::string digits = trim(args.substr(4));
    if (digits.size() != 12 || digits.find_first_not_of("0123456789") != std::string::npos)
      return "ERR clock set wants 12 digits YYMMDDhhmmss";
    uint8_t bcd[6];
    for (int i = 0; i < 6; ++i) bcd[i] = uint8_t(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
    if (sysSetTime(bcd) != 0) return "ERR impossible date or time";
    return "OK";
  });
  // "suspend": the calls of sys_delay_to_suspend, {"count":N,"last":V}.
  control_register("suspend", [](const std::string&) {
    return "{\"count\":" + std::to_string(suspend_delay_calls()) +
           ",\"last\":" + std::to_string(suspend_delay_last_value()) + "}";
  });
}

}  // namespace pc

extern "C" {

int application_init(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
  // The application's debug log, on serial port 0 (home/serial/port0); set before
  // any thread of the platform may log.
  if (::LogInit != nullptr) ::LogInit("QELPOS", 0);
  bool touch = pc::touch_start();
  pc::control_start();

  // Each device of the terminal maps to a resource of this PC.
  std::string sock = pc::control_socket_path();
  std::printf("platform: home %s\n", pc::home_dir().c_str());
  std::printf("platform: control channel %s\n", sock.empty() ? "not available" : sock.c_str());
  const char* dev = std::getenv("TSLIB_TSDEVICE");
  const char* conf = std::getenv("TSLIB_CONFFILE");
  if (touch && !pc::touch_device().empty())
    std::printf("platform: touch panel %s (touchkit, %s)\n", pc::touch_device().c_str(), conf ? conf : "");
  else
    std::printf("platform: touch panel %s (from the environment)\n", dev ? dev : "none");
  std::printf("platform: printer %s\n", pc::home_path("printer").c_str());
  std::printf("platform: serial ports %s\n", pc::home_path("serial/portN").c_str());
  std::printf("platform: screenshots %s\n", pc::home_path("screens").c_str());
  std::printf("platform: time scale %g\n", pc::time_scale());
  std::fflush(stdout);
  return 0;
}

void sysDelayMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(pc::real_ms(ms))); }

int sysGetTime(uint8_t* bcd) {
  if (bcd == nullptr) return -1;
  int64_t offset;
  {
    std::lock_guard<std::mutex> lock(pc::clock_mutex);
    offset = pc::clock_offset_s;
  }
  time_t t = time_t(pc::local_wall_seconds() + offset);
  struct tm tm {};
  gmtime_r(&t, &tm);
  bcd[0] = pc::to_bcd(tm.tm_year % 100);
  bcd[1] = pc::to_bcd(tm.tm_mon + 1);
  bcd[2] = pc::to_bcd(tm.tm_mday);
  bcd[3] = pc::to_bcd(tm.tm_hour);
  bcd[4] = pc::to_bcd(tm.tm_min);
  bcd[5] = pc::to_bcd(tm.tm_sec);
  bcd[6] = uint8_t(tm.tm_wday);
  bcd[7] = 0;
  return 0;
}

int sysSetTime(const uint8_t* bcd) {
  struct tm tm {};
  if (bcd == nullptr || !pc::bcd_to_tm(bcd, &tm)) return -1;
  int64_t target = int64_t(timegm(&tm));
  std::lock_guard<std::mutex> lock(pc::clock_mutex);
  pc::clock_offset_s = target - pc::local_wall_seconds();
  return 0;
}

int sys_get_sn(char* buf, int size) {
  if (buf == nullptr || size <= 0) return -1;
  std::string sn = pc::serial_number();
  size_t n = std::min(sn.size(), size_t(size - 1));
  std::memcpy(buf, sn.data(), n);
  buf[n] = 0;
  return int(n);
}

int sys_get_hardware_config(const char* module, char* text, int* present) {
  if (module == nullptr || present == nullptr) return -1;
  std::string modules = pc::identity_value("MODULES").value_or(pc::kDefaultModules);
  bool found = false;
  for (const std::string& m : pc::split_list(modules, ','))
    if (strcasecmp(m.c_str(), module) == 0) found = true;
  *present = found ? 1 : 0;
  if (text != nullptr) std::snprintf(text, 44, "%.32s %s", module, found ? "present" : "absent");
  return 0;
}

void sys_reboot(void) {
  std::fprintf(stderr, "platform: reboot (exit status %d)\n", pc::kRebootStatus);
  std::fflush(nullptr);
  pc::control_remove_socket();
  _exit(pc::kRebootStatus);
}

void sysReset(void) { sys_reboot(); }

int sys_backlight_get_time(int* seconds) {
  if (seconds == nullptr) return -1;
  *seconds = pc::backlight_seconds.load();
  return 0;
}

int sys_backlight_set_time(int seconds) {
  pc::backlight_seconds.store(seconds);
  return 0;
}

int sys_delay_to_suspend(int value) {
  pc::suspend_last.store(value);
  pc::suspend_calls.fetch_add(1);
  return 0;
}

}  // extern "C"
