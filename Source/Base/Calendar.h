// Dates and times: the clock texts read from and written to the platform clock,
// the Gregorian to Persian (Jalali) conversion, the Farsi weekday name, and the
// validators of the date and time entry screens.
#pragma once

#include <stdint.h>

typedef struct JalaliDate {
  int32_t year;   // four digits, e.g. 1403
  int32_t month;  // 1 to 12
  int32_t day;    // 1 to 31
} JalaliDate;

// The clock as texts: date "20YYMMDD" (at least 9 bytes) and time "hhmmss" (at
// least 7 bytes), both terminated.
void GetDateTimeText(char* date, char* time);

// Sets the clock from the 12 digits YYMMDDhhmmss. Returns 0 when set; -1 (clock
// untouched) unless the text is 12 digits forming a real date of the years
// 2000-2099 and a time of day up to 23:59:59.
int SetDateTimeText(const char* text);

// Converts the Gregorian date text yyyymmdd into the Persian calendar (the
// 33-year arithmetic rule, exact for every date the clock can hold) and returns
// out. A month outside 1-12 gives 0/0/0.
JalaliDate* GregorianToJalali(JalaliDate* out, const char* text);

// Today's Persian date from the platform clock.
JalaliDate PersianDateToday(void);

// 1 for a Gregorian leap year, else 0.
int IsLeapYearGreg(int32_t year);

// Today's Farsi weekday name (at most 16 bytes and the terminator) into name.
void GetWeekdayName(char* name);

// Validators of the Persian date entry: 1 when valid, else 0. A day is not
// tested against its month.
int IsValidMonth(const char* text);  // atoi 1 to 12
int IsValidDay(const char* text);    // atoi 1 to 31
int IsValidYear(const char* text);   // exactly 4 characters, 1394 to 1478

// Day arithmetic of the Persian calendar (days since 1387/01/01 counts from 1).
int32_t PersianDaysBeforeMonth(int32_t month);
int32_t PersianDayOfYear(int32_t month, int32_t day);
int32_t PersianDayNumber(int32_t year, int32_t month, int32_t day);
// A serial day number of a Gregorian date.
int32_t GregorianDayNumber(int32_t year, int32_t month, int32_t day);
// The Gregorian leap rule on an unsigned year: 1 leap, 0 common.
int IsLeapYearGregU(uint32_t year);

// Text validators: 0 when valid, 1 when not.
int IsValidExpiryYYMM(const char* text);    // 4 digits, month 1-12 in characters 3-4
int IsValidTimeHHMMSS(const char* text);    // 6 digits, up to 23:59:59
int IsValidDateYYYYMMDD(const char* text);  // 8 digits forming a Gregorian date

// The Farsi ordinal word for 1 to 12 ("اول" .. "دوازدهم"); "" for any other n.
const char* PersianOrdinalName(int32_t n);
