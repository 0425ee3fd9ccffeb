// The idle screen's picture rotation and date block, which both releases draw.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "Calendar.h"
#include "IdleClockHook.h"
#include "IdleLoop.h"
#include "IdleScreen.h"
#include "QELUIDisplay.h"
#include "Timers.h"
#include "VisualText.h"
#include "lcd.h"

#define IDLE_FONT "../fonts/koodakbd.ttf"
#define IDLE_PICTURE_W 320
#define IDLE_PICTURE_H 220

static const char* const kIdlePictures[IDLE_PICTURE_COUNT] = {"../images/ads0.png", "../images/ads1.png",
                                                              "../images/ads2.png", "../images/ads3.png"};

// One line of the date column: right-aligned in the box x 160, width 160.
static void DateLine(int y, int h, const char* text) { DispText(160, y, 160, h, 2, ToVisualText(text), 2, 3); }

void IdleBackdrop(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  DispCls();
  // The picture changes at most once a redraw, and only once its time is up.
  if (TimeoutExpired(&m_timeoutads)) {
    m_nIdlePicture = (m_nIdlePicture + 1) % IDLE_PICTURE_COUNT;
    TimeoutStart(&m_timeoutads, IDLE_ADS_MS);
  }
  if (m_nIdlePicture < 0 || m_nIdlePicture >= IDLE_PICTURE_COUNT) m_nIdlePicture = 0;
  lcdDrawPicture(0, 0, IDLE_PICTURE_W, IDLE_PICTURE_H, kIdlePictures[m_nIdlePicture]);

  IDirectFBFont* font = DispLoadFont(IDLE_FONT, 16);
  DispSetFont(font);
  DispSetBgColor(2);
  DispSetFgColor(1);
  int h = 0;
  if (font != NULL) font->GetHeight(font, &h);

  char date[16], now[16];
  memset(date, 0, sizeof date);
  memset(now, 0, sizeof now);
  GetDateTimeText(date, now);
  if (strncmp(now, "0000", 4) != 0) IdleClockHook();
  JalaliDate jalali;
  GregorianToJalali(&jalali, date);

  char text[32];
  snprintf(text, sizeof text, "%02d", (int)jalali.day);
  DateLine(h - 5, h, text);
  snprintf(text, sizeof text, "%02d", (int)jalali.month);
  DateLine(2 * h + 15, h, text);
  snprintf(text, sizeof text, "%d", (int)jalali.year);
  DateLine(3 * h + 35, h, text);
  char weekday[32];
  memset(weekday, 0, sizeof weekday);
  GetWeekdayName(weekday);
  DateLine(4 * h + 55, h, weekday);
}
