// Message screens in the Latin font: the layout of the timed message screen with
// Courier bold, and the key wait of the message screen.
#include "LatinMessages.h"

#include <stdio.h>

#include <mutex>

#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"

#define LATIN_FONT "../fonts/courbd.ttf"
#define MSG_BACKGROUND_PICTURE "../images/bg.png"
#define MSG_HEADER_PICTURE "../images/header.png"

// A Latin (ASCII) text as it is; any other in visual order. Long Latin texts
// (a debug dump) are thus shown even where the visual conversion would refuse them.
static const char* Shown(const char* text) {
  for (const char* p = text; *p != 0; p++)
    if ((unsigned char)*p > 0x7F) return ToVisualText(text);
  return text;
}

// Kinds with a picture on the timed screen (kind 11 shows the information picture).
static const char* TimedPicture(int32_t MsgType) {
  if (MsgType == 1 || MsgType == 11) return MsgPicture(MSG_INFO);
  if ((MsgType >= 2 && MsgType <= 9) || MsgType == 30 || MsgType == 31) return MsgPicture(MsgType);
  return NULL;
}

int32_t UiShowMessageLatin(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t waitMs) {
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    IDirectFBFont* font = DispLoadFont(LATIN_FONT, 18);
    int fh = 18;
    if (font) font->GetHeight(font, &fh);
    DispSetFont(font);
    DispCls();
    printf("DB1 ");
    if (title) {
      lcdDrawPicture(0, 0, 320, 35, MSG_HEADER_PICTURE);
      DispPicture(0, 0, 320, 182, MSG_BACKGROUND_PICTURE);
      DispText(10, 2, 300, 35, 1, Shown(title), 2, 0);
    } else {
      DispPicture(0, 0, 320, 182, MSG_BACKGROUND_PICTURE);
    }
    const char* picture = TimedPicture(MsgType);
    if (picture) DispPicture(0, 0, 320, 216, picture);
    if (line1) DispText(10, fh + 110, 300, fh, 1, Shown(line1), 2, 2);
    if (line2) DispText(10, 2 * fh + 113, 300, fh, 1, Shown(line2), 2, 2);
    DispFlip();
  }
  if (MsgType == 5) printf("F2 ");
  if (MsgType == 1 || MsgType == 2 || MsgType == 3 || MsgType == 30 || MsgType == 31) MsgBeep(MsgType);
  if (MsgType == 11) {
    MsgBeep(MsgType);
    printf("beep 2 ");
  }
  fflush(stdout);
  kbFlush();
  if (waitMs == 0) return 0;
  if (waitMs < 1000) waitMs = 500;
  return kbGetKeyMs(waitMs);
}

void UiShowLatinLines(const char* title, const char* line) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont(LATIN_FONT, 23);
  int fh = 23;
  if (font) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  DispPicture(0, 0, 320, 35, MSG_HEADER_PICTURE);
  if (title) DispText(10, 2, 300, 35, 1, Shown(title), 2, 0);
  if (line) DispText(10, fh + 43, 300, fh, 1, Shown(line), 1, 2);
  DispFlip();
}
