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

int32_t UiShowMessageLatin(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t waitMs) {
  printf("DB1 ");
  DrawTimedMessage(LATIN_FONT, 18, MsgType, title, line1, line2, Shown);
  if (MsgType == 5) printf("F2 ");
  BeepTimedMessage(MsgType, "2");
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
