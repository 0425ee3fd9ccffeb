// The shift counter: SHIFT.NO advanced by one and SHIFT.DATETIME stamped with
// the Persian date and the time of the change.
#include "ShiftConfig.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Calendar.h"
#include "config.h"

int IncrementShift(void) {
  char buf[10];
  memset(buf, 0, sizeof buf);
  GetCfgData("SHIFT.NO", buf, 10);
  int shift = atoi(buf) + 1;

  char text[16];
  snprintf(text, sizeof text, "%d", shift);
  PutCfgData("SHIFT.NO", text, (int)strlen(text));

  char date[9], time[7];
  memset(date, 0, sizeof date);
  memset(time, 0, sizeof time);
  GetDateTimeText(date, time);
  JalaliDate jd;
  GregorianToJalali(&jd, date);
  char stamp[32];
  snprintf(stamp, sizeof stamp, "%04d%02d%02d%.6s", (int)jd.year, (int)jd.month, (int)jd.day, time);
  PutCfgData("SHIFT.DATETIME", stamp, (int)strlen(stamp));
  return shift;
}
