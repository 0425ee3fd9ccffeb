// SetDateTimeText on arbitrary texts of up to 13 bytes, often all digits: a text
// it refuses leaves the clock as it was, and whatever it accepts is a real date
// and time, read back from the platform clock.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "Calendar.h"
#include "sys.h"

static const uint8_t kKnownClock[6] = {0x24, 0x06, 0x15, 0x12, 0x00, 0x00};

// Seconds from 2000 to 2100, which the clock's two-digit year writes as 00 again.
static const int64_t kCentury = 36524LL * 86400;

static int Two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// Seconds since 1970 of YYMMDDhhmmss digits when they form a real date and time
// of 2000-2099 (the C library's normalisation leaves it unchanged), else -1.
static int64_t RealSeconds(const char* digits) {
  for (int i = 0; i < 12; i++) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
  }
  struct tm t = {};
  t.tm_year = 100 + Two(digits);
  t.tm_mon = Two(digits + 2) - 1;
  t.tm_mday = Two(digits + 4);
  t.tm_hour = Two(digits + 6);
  t.tm_min = Two(digits + 8);
  t.tm_sec = Two(digits + 10);
  struct tm n = t;
  time_t s = timegm(&n);
  if (n.tm_year != t.tm_year || n.tm_mon != t.tm_mon || n.tm_mday != t.tm_mday || n.tm_hour != t.tm_hour ||
      n.tm_min != t.tm_min || n.tm_sec != t.tm_sec) {
    return -1;
  }
  return (int64_t)s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // First byte: when even, the other bytes become digits, so that texts close
  // to a valid clock setting (Feb 30, hour 24, ...) are met often.
  if (size < 1 || size > 14) return 0;
  const bool digitsOnly = (data[0] & 1) == 0;
  data++;
  size--;
  char* text = (char*)malloc(size + 1);
  for (size_t i = 0; i < size; i++) text[i] = digitsOnly ? (char)('0' + data[i] % 10) : (char)data[i];
  text[size] = '\0';
  if (sysSetTime(kKnownClock) != 0) abort();

  int result = SetDateTimeText(text);
  uint8_t clock[8];
  sysGetTime(clock);
  if (result == 0) {
    // Only 12 digits of a real date and time are taken (the text ends at its
    // first zero byte), and the clock then holds them (a second or two may have
    // passed since, from 99 into 00 too).
    int64_t set = (strlen(text) == 12) ? RealSeconds(text) : -1;
    if (set < 0) abort();
    char now[13];
    for (int i = 0; i < 6; i++) {
      now[2 * i] = (char)('0' + (clock[i] >> 4));
      now[2 * i + 1] = (char)('0' + (clock[i] & 0x0F));
    }
    int64_t read = RealSeconds(now);
    if (read >= 0 && read < set) read += kCentury;
    if (read < set || read > set + 2) abort();
  } else if (result == -1) {
    if (memcmp(clock, kKnownClock, 5) != 0) abort();
  } else {
    abort();
  }
  free(text);
  return 0;
}
