// The calendar against independent oracles over every day the clock can hold
// (2000-01-01 to 2099-12-31): ICU's Persian calendar for the Persian date, and
// the C library's gmtime for the weekday, the day count and the leap years.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <string.h>
#include <time.h>

#include <memory>
#include <string>

#include "Calendar.h"
#include "sys.h"

namespace {

// Weekday names by tm_wday (Sunday 0).
const char* const kWeekdayByWday[7] = {
    "یکشنبه", "دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه", "شنبه",
};

// Julian day number of 1970-01-01.
const int32_t kUnixEpochJdn = 2440588;

unsigned char Bcd(int v) { return (unsigned char)(((v / 10) << 4) | (v % 10)); }

TEST(CalendarOracle, every_day_of_the_clock_agrees_with_icu_and_the_c_library) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::TimeZone> gmt(icu::TimeZone::createTimeZone("GMT"));
  std::unique_ptr<icu::Calendar> persian(
      icu::Calendar::createInstance(*gmt, icu::Locale("fa_IR@calendar=persian"), status));
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);

  struct tm first = {};
  first.tm_year = 100;
  first.tm_mday = 1;
  first.tm_hour = 12;
  const time_t start = timegm(&first);
  int failures = 0;
  int days = 0;
  int leapYears = 0;
  int prevMday = 0;
  for (time_t t = start;; t += 86400, days++) {
    struct tm g;
    gmtime_r(&t, &g);
    const int gy = g.tm_year + 1900;
    const int gm = g.tm_mon + 1;
    const int gd = g.tm_mday;
    if (gy > 2099) break;
    char text[40];
    snprintf(text, sizeof text, "%04d%02d%02d", gy, gm, gd);
    SCOPED_TRACE(text);

    persian->setTime((UDate)t * 1000.0, status);
    const int py = persian->get(UCAL_EXTENDED_YEAR, status);
    const int pm = persian->get(UCAL_MONTH, status) + 1;
    const int pd = persian->get(UCAL_DATE, status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    JalaliDate j;
    GregorianToJalali(&j, text);
    if (j.year != py || j.month != pm || j.day != pd) {
      ADD_FAILURE() << "Persian " << j.year << "/" << j.month << "/" << j.day << ", ICU " << py << "/" << pm << "/"
                    << pd;
      if (++failures > 10) return;
    }

    // The clock set to this day reads back as this date and names its weekday.
    const unsigned char bcd[6] = {Bcd(gy % 100), Bcd(gm), Bcd(gd), 0x12, 0x00, 0x00};
    ASSERT_EQ(sysSetTime(bcd), 0);
    char dateText[9];
    char timeText[7];
    GetDateTimeText(dateText, timeText);
    ASSERT_STREQ(dateText, text);
    char name[17];
    GetWeekdayName(name);
    ASSERT_STREQ(name, kWeekdayByWday[g.tm_wday]);

    ASSERT_EQ(GregorianDayNumber(gy, gm, gd), kUnixEpochJdn + (int32_t)(t / 86400));
    ASSERT_EQ(IsValidDateYYYYMMDD(text), 0);
    if (gm == 3 && gd == 1) {
      // The day before 1 March tells whether the year is a leap year.
      ASSERT_EQ(IsLeapYearGreg(gy), prevMday == 29 ? 1 : 0);
      ASSERT_EQ(IsLeapYearGregU((uint32_t)gy), prevMday == 29 ? 1 : 0);
      leapYears += prevMday == 29;
    }
    prevMday = gd;
  }
  EXPECT_EQ(days, 36525);
  EXPECT_EQ(leapYears, 25);
}

}  // namespace
