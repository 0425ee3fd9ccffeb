// Dates and times: clock texts, the Persian calendar and the date validators.
//
// The Persian calendar follows the 33-year arithmetic rule: Persian year y is a
// leap year when (25y + 11) mod 33 < 8, and its first day (1 Farvardin) falls
// 365(y - 1) + floor((8y + 21) / 33) days after the day before 1/1/1. Over the
// years the clock can hold (2000-2099) this gives the same dates as the
// observed calendar.
#include "Calendar.h"

#include <stdlib.h>
#include <string.h>

#include "HexBcd.h"
#include "sys.h"

// Days before the first of each Gregorian month, January first.
static const int32_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// Farsi weekday names by Julian day number modulo 7 (0 is Monday).
static const char* const kWeekdayNames[7] = {
    "دوشنبه", "سه شنبه", "چهارشنبه", "پنجشنبه", "جمعه", "شنبه", "یکشنبه",
};

static const char* const kOrdinalNames[12] = {
    "اول", "دوم", "سوم", "چهارم", "پنجم", "ششم", "هفتم", "هشتم", "نهم", "دهم", "یازدهم", "دوازدهم",
};

// Serial day of 1 Farvardin 1, on the scale where 0001-01-01 (proleptic
// Gregorian) is day 1.
static const int64_t kPersianEpochDay = 226895;

static int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}

// Days from the Persian epoch to 1 Farvardin of year y.
static int64_t PersianYearStart(int64_t y) { return 365 * (y - 1) + FloorDiv(8 * y + 21, 33); }

// atoi of characters off+1 to off+n of text, each field copied into its own
// zeroed buffer; a text that ends early gives the characters it has.
static int32_t AtoiField(const char* text, size_t off, int n) {
  if (strnlen(text, off) < off) return 0;
  char buf[8];
  memset(buf, 0, sizeof buf);
  for (int i = 0; i < n && text[off + i] != '\0'; i++) buf[i] = text[off + i];
  return atoi(buf);
}

static int AllDigits(const char* text, int n) {
  for (int i = 0; i < n; i++) {
    if (text[i] < '0' || text[i] > '9') return 0;
  }
  return 1;
}

static int TwoDigits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

static int DaysInMonth(int32_t year, int32_t month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYearGreg(year)) return 29;
  return kDays[month - 1];
}

void GetDateTimeText(char* date, char* time) {
  unsigned char clock[8];
  memset(clock, 0, sizeof clock);
  sysGetTime(clock);
  date[0] = '2';
  date[1] = '0';
  BinToHexAsciiZ(date + 2, clock, 6);
  BinToHexAsciiZ(time, clock + 3, 6);
}

int SetDateTimeText(const char* text) {
  if (!AllDigits(text, 12) || text[12] != '\0') return -1;
  int32_t year = 2000 + TwoDigits(text);
  int month = TwoDigits(text + 2);
  int day = TwoDigits(text + 4);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return -1;
  if (TwoDigits(text + 6) > 23 || TwoDigits(text + 8) > 59 || TwoDigits(text + 10) > 59) return -1;
  unsigned char clock[6];
  HexAsciiToBin(clock, text, 12);
  return sysSetTime(clock) == 0 ? 0 : -1;
}

int IsLeapYearGreg(int32_t year) {
  if (year % 100 != 0) return year % 4 == 0;
  return year % 400 == 0;
}

JalaliDate* GregorianToJalali(JalaliDate* out, const char* text) {
  int32_t gy = AtoiField(text, 0, 4);
  int32_t gm = AtoiField(text, 4, 2);
  int32_t gd = AtoiField(text, 6, 2);
  if (gm < 1 || gm > 12) {
    out->year = out->month = out->day = 0;
    return out;
  }
  int64_t py = (int64_t)gy - 1;
  int64_t serial = 365 * py + FloorDiv(py, 4) - FloorDiv(py, 100) + FloorDiv(py, 400) +
                   kDaysBeforeMonth[IsLeapYearGreg(gy) ? 1 : 0][gm - 1] + gd;
  int64_t days = serial - kPersianEpochDay;  // days since 1 Farvardin 1
  int64_t year = FloorDiv(33 * days + 3, 12053) + 1;
  int64_t doy = days - PersianYearStart(year);  // 0-based day of the year
  if (doy < 0) {
    year--;
    doy = days - PersianYearStart(year);
  } else if (doy >= PersianYearStart(year + 1) - PersianYearStart(year)) {
    doy -= PersianYearStart(year + 1) - PersianYearStart(year);
    year++;
  }
  out->year = (int32_t)year;
  if (doy < 186) {
    out->month = (int32_t)(doy / 31 + 1);
    out->day = (int32_t)(doy % 31 + 1);
  } else {
    out->month = (int32_t)((doy - 186) / 30 + 7);
    out->day = (int32_t)((doy - 186) % 30 + 1);
  }
  return out;
}

void GetWeekdayName(char* name) {
  char date[9];
  char time[7];
  GetDateTimeText(date, time);
  int32_t year = AtoiField(date, 0, 4);
  int32_t month = AtoiField(date, 4, 2);
  int32_t day = AtoiField(date, 6, 2);
  int32_t a = (14 - month) / 12;
  int32_t y = year + 4800 - a;
  int32_t m = month + 12 * a;
  int32_t jdn = day + (153 * m - 457) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
  int32_t index = ((jdn % 7) + 7) % 7;
  strcpy(name, kWeekdayNames[index]);
}

int IsValidMonth(const char* text) {
  int v = atoi(text);
  return v >= 1 && v <= 12;
}

int IsValidDay(const char* text) {
  int v = atoi(text);
  return v >= 1 && v <= 31;
}

int IsValidYear(const char* text) {
  if (strnlen(text, 5) != 4) return 0;
  int v = atoi(text);
  return v >= 1394 && v <= 1478;
}

int32_t PersianDaysBeforeMonth(int32_t month) {
  if (month >= 1 && month <= 6) return 31 * (month - 1);
  if (month >= 7 && month <= 12) return 30 * month - 24;
  return month - 1;
}

int32_t PersianDayOfYear(int32_t month, int32_t day) {
  if (month < 7) return day + 31 * month - 31;
  return day + 30 * month - 24;
}

int32_t PersianDayNumber(int32_t year, int32_t month, int32_t day) {
  return 365 * (year - 1387) + 1 + (year - 1387) / 4 + PersianDayOfYear(month, day);
}

int32_t GregorianDayNumber(int32_t year, int32_t month, int32_t day) {
  int32_t y = year + 8000;
  int32_t m = month;
  if (month <= 2) {
    y = year + 8000 - 1;
    m = month + 12;
  }
  return 365 * y + day + y / 4 - y / 100 + y / 400 + (153 * m + 3) / 5 - 1200913;
}

int IsLeapYearGregU(uint32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int IsValidExpiryYYMM(const char* text) {
  if (!AllDigits(text, 4)) return 1;
  int month = TwoDigits(text + 2);
  return (month >= 1 && month <= 12) ? 0 : 1;
}

int IsValidTimeHHMMSS(const char* text) {
  if (!AllDigits(text, 6)) return 1;
  if (TwoDigits(text) > 23 || TwoDigits(text + 2) > 59 || TwoDigits(text + 4) > 59) return 1;
  return 0;
}

int IsValidDateYYYYMMDD(const char* text) {
  if (!AllDigits(text, 8)) return 1;
  int32_t year = TwoDigits(text) * 100 + TwoDigits(text + 2);
  int month = TwoDigits(text + 4);
  int day = TwoDigits(text + 6);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 1;
  return 0;
}

const char* PersianOrdinalName(int32_t n) {
  if (n < 1 || n > 12) return "";
  return kOrdinalNames[n - 1];
}

JalaliDate PersianDateToday(void) {
  char date[9], time[7];
  memset(date, 0, sizeof date);
  memset(time, 0, sizeof time);
  GetDateTimeText(date, time);
  JalaliDate today;
  GregorianToJalali(&today, date);
  return today;
}
