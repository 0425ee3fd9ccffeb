// Clock texts, the Persian date of a Gregorian date, the weekday name and the
// date and time validators.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "Calendar.h"
#include "sys.h"

namespace {

// Sets the platform clock, or passes fixed texts, and checks what the calendar functions make of
// them. Clock tests write the clock with sysSetTime or SetDateTimeText and read it back through
// this helper as twelve digits, YYMMDDhhmmss, so they can compare just the digits that a running
// clock leaves steady. The clock is state shared by the tests, so each one that depends on it sets
// it first. The remaining tests are tables of input and expected result and leave the clock alone.
std::string ClockBytes() {
  unsigned char bcd[8] = {0};
  sysGetTime(bcd);
  char text[13];
  snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", bcd[0], bcd[1], bcd[2], bcd[3], bcd[4], bcd[5]);
  return text;
}

// Sets the platform clock directly and reads the texts back within the same
// second (retried when the second turns over in between).
void TextsAt(const unsigned char bcd[6], std::string* date, std::string* time) {
  char d[9];
  char t[7];
  for (int attempt = 0; attempt < 3; attempt++) {
    // ASSERT leaves only this helper when it fails and needs a void function, which is why the
    // texts go out through pointers. The caller carries on with empty strings.
    ASSERT_EQ(sysSetTime(bcd), 0);
    GetDateTimeText(d, t);
    // Characters 10 and 11 of the clock digits and 4 and 5 of the time text are both the seconds.
    // After three unequal attempts the last texts read are used.
    if (ClockBytes().substr(10) == std::string(t).substr(4)) break;
  }
  *date = d;
  *time = t;
}

std::string Jalali(const char* text) {
  JalaliDate j;
  // Filled with junk so that a field the conversion leaves unwritten shows up; this matters most
  // for the refused inputs, which must give 0/0/0.
  memset(&j, 0x55, sizeof j);
  EXPECT_EQ(GregorianToJalali(&j, text), &j);
  char out[40];
  snprintf(out, sizeof out, "%d/%d/%d", j.year, j.month, j.day);
  return out;
}

// The rows sit in pairs on either side of a boundary, so an error of one day shows at once. 20
// March 2029 is day 31 + 28 + 20 = 79 of its year and must already be 1408/1/1, while 1408 itself
// runs to 12/30.
TEST(Calendar, persian_dates_around_new_year_and_the_month_lengths) {
  const struct {
    const char* gregorian;
    const char* persian;
  } cases[] = {
      {"20240320", "1403/1/1"},
      {"20240319", "1402/12/29"},
      {"20230321", "1402/1/1"},
      {"20230320", "1401/12/29"},
      {"20250321", "1404/1/1"},
      {"20240921", "1403/6/31"},
      {"20240922", "1403/7/1"},
      {"20241231", "1403/10/11"},
      // 1407 is a leap year: its 30th Esfand and the new year fall a day earlier
      // than a "day 80 of the Gregorian year" rule gives.
      {"20290319", "1407/12/29"},
      {"20290320", "1408/1/1"},
      {"20290321", "1408/1/2"},
      {"20300320", "1408/12/30"},
      {"20300321", "1409/1/1"},
      {"20000101", "1378/10/11"},
      {"20991231", "1478/10/11"},
      // Not a date of the clock: no table is read out of range.
      {"20241301", "0/0/0"},
      {"20240001", "0/0/0"},
      {"2024", "0/0/0"},
      {"", "0/0/0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Jalali(c.gregorian), c.persian) << c.gregorian;
}

TEST(Calendar, clock_texts_are_the_bcd_digits_of_the_clock) {
  // Packed digits in the order year, month, day, hour, minute, second: 0x25 stands for year 25,
  // and the date text puts 20 in front of it.
  const unsigned char bcd[6] = {0x25, 0x01, 0x07, 0x09, 0x05, 0x03};
  std::string date;
  std::string time;
  TextsAt(bcd, &date, &time);
  EXPECT_EQ(date, "20250107");
  EXPECT_EQ(time, "090503");
}

TEST(Calendar, set_clock_takes_only_a_real_date_and_time) {
  // A known time unlike any refused text, so that a partly applied setting would be seen.
  const unsigned char start[6] = {0x24, 0x06, 0x15, 0x10, 0x00, 0x00};
  ASSERT_EQ(sysSetTime(start), 0);
  // Each text breaks one rule: a day its month lacks, a letter, month 0 or 13, day 0, hour 24,
  // minute or second 60, 11 or 13 characters, nothing at all, or a sign or blank among the digits.
  const char* refused[] = {
      "250230120000",
      "2501071200AA",
      "250229120000",
      "250431120000",
      "250001120000",
      "251301120000",
      "250100120000",
      "250107240000",
      "250107096000",
      "250107090560",
      "25010709050",
      "2501070905031",
      "",
      "2501-7090503",
      "25 107090503",
  };
  for (const char* text : refused) {
    EXPECT_EQ(SetDateTimeText(text), -1) << text;
    // Compared down to the hour only, since the clock keeps running during the loop.
    EXPECT_EQ(ClockBytes().substr(0, 8), "24061510") << text;
  }
  EXPECT_EQ(SetDateTimeText("250107090503"), 0);
  std::string now = ClockBytes();
  EXPECT_EQ(now.substr(0, 10), "2501070905");
  // Both sides are two digits, so string order is number order; this leaves the clock two seconds
  // to move on from 03.
  EXPECT_LE(now.substr(10), "05");
  EXPECT_EQ(SetDateTimeText("240229235959"), 0);
  EXPECT_EQ(ClockBytes().substr(0, 6), "240229");
  EXPECT_EQ(SetDateTimeText("991231000000"), 0);
  EXPECT_EQ(ClockBytes().substr(0, 6), "991231");
}

TEST(Calendar, weekday_name_of_today) {
  const struct {
    unsigned char bcd[6];
    const char* name;
  } cases[] = {
      {{0x24, 0x03, 0x20, 0x12, 0x00, 0x00}, "چهارشنبه"},
      {{0x25, 0x01, 0x07, 0x09, 0x05, 0x03}, "سه شنبه"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(sysSetTime(c.bcd), 0);
    // The longest name here has eight letters of two UTF-8 bytes each, which with the terminator
    // is exactly 17.
    char name[17];
    GetWeekdayName(name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(Calendar, persian_date_entry_validators) {
  // Each text goes through all three validators, and 1 means valid. Years pass from 1394 to 1478
  // and must have four characters; months and days may have one digit.
  const struct {
    const char* text;
    int year, month, day;
  } cases[] = {
      {"1393", 0, 0, 0}, {"1394", 1, 0, 0},  {"1408", 1, 0, 0}, {"1409", 1, 0, 0}, {"1478", 1, 0, 0},
      {"1479", 0, 0, 0}, {"01400", 0, 0, 0}, {"140", 0, 0, 0},  {"0", 0, 0, 0},    {"1", 0, 1, 1},
      {"12", 0, 1, 1},   {"13", 0, 0, 1},    {"31", 0, 0, 1},   {"32", 0, 0, 0},   {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidYear(c.text), c.year) << c.text;
    EXPECT_EQ(IsValidMonth(c.text), c.month) << c.text;
    EXPECT_EQ(IsValidDay(c.text), c.day) << c.text;
  }
}

TEST(Calendar, text_validators_of_expiry_time_and_date) {
  // These validators answer the other way round from the entry validators above: 0 is valid and 1
  // is not. 21000229 fails because 2100 divides by 100 but not by 400.
  const struct {
    int (*check)(const char*);
    const char* text;
    int result;  // 0 valid
  } cases[] = {
      {IsValidExpiryYYMM, "2512", 0},       {IsValidExpiryYYMM, "2501", 0},       {IsValidExpiryYYMM, "2513", 1},
      {IsValidExpiryYYMM, "2500", 1},       {IsValidExpiryYYMM, "25A1", 1},       {IsValidExpiryYYMM, "251", 1},
      {IsValidTimeHHMMSS, "235959", 0},     {IsValidTimeHHMMSS, "000000", 0},     {IsValidTimeHHMMSS, "240000", 1},
      {IsValidTimeHHMMSS, "236000", 1},     {IsValidTimeHHMMSS, "235960", 1},     {IsValidTimeHHMMSS, "23595", 1},
      {IsValidDateYYYYMMDD, "20240229", 0}, {IsValidDateYYYYMMDD, "20000229", 0}, {IsValidDateYYYYMMDD, "21000229", 1},
      {IsValidDateYYYYMMDD, "20230229", 1}, {IsValidDateYYYYMMDD, "20240431", 1}, {IsValidDateYYYYMMDD, "20241231", 0},
      {IsValidDateYYYYMMDD, "20241301", 1}, {IsValidDateYYYYMMDD, "20240100", 1}, {IsValidDateYYYYMMDD, "2024011", 1},
      {IsValidDateYYYYMMDD, "2024O101", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.text), c.result) << c.text;
}

TEST(Calendar, persian_day_arithmetic_and_ordinal_names) {
  const int32_t before[][2] = {{1, 0}, {6, 155}, {7, 186}, {12, 336}, {0, -1}, {13, 12}};
  for (const auto& b : before) EXPECT_EQ(PersianDaysBeforeMonth(b[0]), b[1]) << b[0];
  EXPECT_EQ(PersianDayOfYear(1, 1), 1);
  // Five months of 31 days come before month 6, so 155 + 31 = 186. Month 12 starts after 186 + 5 *
  // 30 = 336 days, which makes its 30th day 366.
  EXPECT_EQ(PersianDayOfYear(6, 31), 186);
  EXPECT_EQ(PersianDayOfYear(7, 1), 187);
  EXPECT_EQ(PersianDayOfYear(12, 30), 366);
  // Successive days and years count on by one and by 365 or 366.
  EXPECT_EQ(PersianDayNumber(1403, 7, 1) - PersianDayNumber(1403, 6, 31), 1);
  EXPECT_EQ(PersianDayNumber(1388, 1, 1) - PersianDayNumber(1387, 1, 1), 365);
  // The count starts near this year, so it is useful for differences and is no Julian day number;
  // with the line above, 1388/1/1 is 367.
  EXPECT_EQ(PersianDayNumber(1387, 1, 1), 2);
  EXPECT_EQ(IsLeapYearGregU(2000u), 1);
  EXPECT_EQ(IsLeapYearGregU(2100u), 0);
  EXPECT_EQ(IsLeapYearGregU(2024u), 1);
  EXPECT_EQ(IsLeapYearGregU(2023u), 0);
  EXPECT_STREQ(PersianOrdinalName(1), "اول");
  EXPECT_STREQ(PersianOrdinalName(4), "چهارم");
  EXPECT_STREQ(PersianOrdinalName(12), "دوازدهم");
  // Out of range gives an empty string, not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(PersianOrdinalName(0), "");
  EXPECT_STREQ(PersianOrdinalName(13), "");
}

}  // namespace
