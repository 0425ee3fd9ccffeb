// Message screens: the kind's picture over the drawing area, the caller's title
// and lines, the kind's beep pattern and an optional wait for a key.
#include "MessageScreens.h"

#include <stdio.h>

#include <mutex>

#include "QELUIDisplay.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define MSG_FONT "../fonts/koodakbd.ttf"
#define MSG_BACKGROUND_PICTURE "../images/bg.png"
#define MSG_HEADER_PICTURE "../images/header.png"

// One step of a beep pattern; its two fields are handed to beep() as they stand.
typedef struct MsgTone {
  unsigned int frequency;  // Hz
  unsigned int ms;
} MsgTone;

// One row of kMsgKinds, pairing the picture of a message kind with its beep pattern.
typedef struct MsgKindInfo {
  const char* picture;
  MsgTone tones[4];  // played in order up to the first of frequency 0
} MsgKindInfo;

// Only the first of the four tones is given; the language zeroes the rest, so PlayTones stops
// after 300 ms of sound at 2580 Hz.
#define TONE_INFO \
  {               \
    { 2580, 300 } \
  }
#define TONE_WARNING \
  {                  \
    { 2580, 100 }    \
  }
#define TONE_ERROR \
  {                \
    { 2700, 600 }  \
  }
// Fills all four slots and so leaves no zero frequency to end the pattern; the bound of 4 in
// PlayTones ends it.
#define TONE_TRANS_OK                                    \
  {                                                      \
    {4000, 140}, {3000, 140}, {4000, 140}, { 3000, 140 } \
  }
// An empty initialiser zeroes every tone, which PlayTones takes as silence.
#define TONE_NONE \
  {}

// Kinds 1 to 31 in order.
static const MsgKindInfo kMsgKinds[31] = {
    {"../images/icon_info.png", TONE_INFO},
    {"../images/icon_warning.png", TONE_WARNING},
    {"../images/icon_error.png", TONE_ERROR},
    {"../images/MSG_SEND_RECEIVE.png", TONE_NONE},
    {"../images/icon_swipe_card.png", TONE_NONE},
    {"../images/MSG_SEND_RECEIVE.png", TONE_NONE},
    {"../images/Error_Printer.png", TONE_NONE},
    {"../images/MSG_CHANGE_SHIFT.png", TONE_NONE},
    {"../images/MSG_WAITING.png", TONE_NONE},
    {MSG_BACKGROUND_PICTURE, TONE_NONE},
    {"../images/Msg_Trans_ok.png", TONE_TRANS_OK},
    {"../images/Error_Card.png", TONE_ERROR},
    {MSG_BACKGROUND_PICTURE, TONE_NONE},
    {"../images/ReceiveData.png", TONE_NONE},
    {"../images/SendData.png", TONE_NONE},
    {"../images/Msg_Waitting_Print.png", TONE_NONE},
    {"../images/Config_ok.png", TONE_NONE},
    {"../images/Msg_Waitting_Verify.png", TONE_NONE},
    {"../images/Msg_Waitting_Reversal.png", TONE_NONE},
    {"../images/Error_Found.png", TONE_ERROR},
    {"../images/Change_Pass_ok.png", TONE_INFO},
    {"../images/Error_Config.png", TONE_INFO},
    {"../images/Msg_Trans_ok.png", TONE_INFO},
    {"../images/Error_Connect.png", TONE_INFO},
    {"../images/Error_Password.png", TONE_ERROR},
    {"../images/Battery_1.png", TONE_NONE},
    {"../images/Battery_2.png", TONE_NONE},
    {"../images/Battery_3.png", TONE_NONE},
    {"../images/Battery_4.png", TONE_NONE},
    {"../images/Error_Resp.png", TONE_ERROR},
    {"../images/Error.png", TONE_ERROR},
};

// Maps a 1-based kind to its 0-based row, so 31 reads row 30. Kinds outside the table, such as 0
// or 32, get the MSG_BACKGROUND row, so callers can use the result without a null check. A new
// kind needs both a row at its place in the table and a higher limit here.
static const MsgKindInfo* KindInfo(int32_t MsgType) {
  return MsgType >= 1 && MsgType <= 31 ? &kMsgKinds[MsgType - 1] : &kMsgKinds[MSG_BACKGROUND - 1];
}

static void PlayTones(const MsgTone* tones) {
  for (int i = 0; i < 4 && tones[i].frequency != 0; i++) beep(tones[i].frequency, tones[i].ms);
}

const char* MsgPicture(int32_t MsgType) { return KindInfo(MsgType)->picture; }

void MsgBeep(int32_t MsgType) { PlayTones(KindInfo(MsgType)->tones); }

// With a title, only these kinds draw their picture over the titled background.
static int TitledKindDrawsPicture(int32_t MsgType) {
  // Kinds left out, such as 10 or 24, show just the background under their title, though MsgBeep
  // still plays their tones.
  return (MsgType >= 1 && MsgType <= 9) || MsgType == 11 || MsgType == 12 || MsgType == 20 ||
         (MsgType >= 26 && MsgType <= 31);
}

// Loads the screen font at size pixels, makes it current and clears the screen;
// returns the font height (size when the font cannot be loaded).
static int LoadScreenFont(int size) {
  // Takes no lock itself: its callers hold g_DispMutex from here to their flip, so no other holder
  // of the lock can change the font or draw in between.
  IDirectFBFont* font = DispLoadFont(MSG_FONT, size);
  int fh = size;
  if (font) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  return fh;
}

int32_t UiShowMessage(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t waitMs) {
  printf("DB2 , MsgType:%d \n", MsgType);
  fflush(stdout);
  {
    // Held for the drawing only. The block ends before the beep and the key wait, so other threads
    // can draw meanwhile.
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    int fh = LoadScreenFont(24);
    if (title) {
      lcdDrawPicture(0, 0, 320, 35, MSG_HEADER_PICTURE);
      DispPicture(0, 0, 320, 182, MSG_BACKGROUND_PICTURE);
      // The kind's picture covers the whole screen: the title goes over it, on
      // the plain top the message pictures leave for it.
      if (TitledKindDrawsPicture(MsgType)) DispPicture(0, 0, 320, 216, MsgPicture(MsgType));
      DispText(10, 2, 300, 35, 1, ToVisualText(title), 1, 0);
    } else {
      DispPicture(0, 0, 320, 182, MSG_BACKGROUND_PICTURE);
      DispPicture(0, 0, 320, 216, MsgPicture(MsgType));
    }
    if (line1) {
      if (MsgType == MSG_ERROR_RESP)
        DispText(10, fh + 140, 300, fh, 1, ToVisualText(line1), 1, 2);
      else
        DispText(10, fh + 110, 300, fh, 1, ToVisualText(line1), 6, 2);
    }
    // With a font height of 30, line2 lands at y 173, three pixels below the end of an ordinary
    // line1 (140 to 170).
    if (line2) DispText(10, 2 * fh + 113, 300, fh, 1, ToVisualText(line2), 2, 2);
    DispFlip();
  }
  MsgBeep(MsgType);
  // Drops keys already queued, so that an earlier press does not dismiss the message.
  kbFlush();
  if (waitMs == 0) return 0;
  // Any non-zero wait below 1000, negative ones included, becomes 500: 900 waits 500 ms, while
  // 1000 stays as it is.
  if (waitMs < 1000) waitMs = 500;
  return kbGetKeyMs(waitMs);
}

// Kinds with a picture on the timed screen (kind 11 shows the information picture).
static const char* TimedPicture(int32_t MsgType) {
  if (MsgType == 1 || MsgType == 11) return MsgPicture(MSG_INFO);
  if ((MsgType >= 2 && MsgType <= 9) || MsgType == 30 || MsgType == 31) return MsgPicture(MsgType);
  // Other kinds, such as 12 or 25, keep the plain background; DrawTimedMessage tests for this
  // NULL.
  return NULL;
}

// Layout shared by UiShowMessageTimed and UiShowMessageLatin. The caller picks the font and passes
// in shown, which turns each text into the form to draw; it is called only for texts that are not
// NULL.
void DrawTimedMessage(const char* fontFile, int size, int32_t MsgType, const char* title, const char* line1,
                      const char* line2, const char* (*shown)(const char*)) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont(fontFile, size);
  int fh = size;
  if (font) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  if (title) {
    lcdDrawPicture(0, 0, 320, 35, MSG_HEADER_PICTURE);
    DispPicture(0, 0, 320, 182, MSG_BACKGROUND_PICTURE);
    DispText(10, 2, 300, 35, 1, shown(title), 2, 0);
  } else {
    DispPicture(0, 0, 320, 182, MSG_BACKGROUND_PICTURE);
  }
  // Drawn before the two lines, because it spans the area they occupy and would otherwise cover
  // them.
  const char* picture = TimedPicture(MsgType);
  if (picture) DispPicture(0, 0, 320, 216, picture);
  if (line1) DispText(10, fh + 110, 300, fh, 1, shown(line1), 2, 2);
  if (line2) DispText(10, 2 * fh + 113, 300, fh, 1, shown(line2), 2, 2);
  DispFlip();
}

// Kinds outside this list stay silent on timed screens even when their row has tones, as 12 and 20
// do. The tag tells in the trace which screen beeped.
void BeepTimedMessage(int32_t MsgType, const char* tag) {
  if (MsgType == 1 || MsgType == 2 || MsgType == 3 || MsgType == 30 || MsgType == 31) MsgBeep(MsgType);
  if (MsgType == 11) {
    MsgBeep(MsgType);
    printf("beep %s ", tag);
  }
  // Also pushes out the trace text the callers printed without a newline.
  fflush(stdout);
}

static const char* Visual(const char* text) { return ToVisualText(text); }

// Reads no keys, so a press cannot shorten the display time.
void UiShowMessageTimed(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t ms) {
  printf("DB3 ");
  DrawTimedMessage(MSG_FONT, 26, MsgType, title, line1, line2, Visual);
  BeepTimedMessage(MsgType, "3");
  // Taken after the beep call, so ms counts from its return.
  uint32_t start = sysGetTimerCount();
  // Zero or negative times end the loop at once; cast directly, -1 would become a wait of about 49
  // days.
  uint32_t duration = ms > 0 ? (uint32_t)ms : 0;
  while (sysGetTimerCount() - start < duration) sysDelayMs(5);
}

// Picture and beep are chosen separately here. A pictureKind outside the list leaves the lines on
// the cleared screen, without the usual background.
void UiShowMessageLines(int32_t unused, const char* line1, const char* line2, const char* line3, const char* line4,
                        int32_t beepKind, int32_t waitMs, int32_t pictureKind) {
  (void)unused;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    int fh = LoadScreenFont(26);
    if ((pictureKind >= 1 && pictureKind <= 8) || pictureKind == 30 || pictureKind == 31)
      DispPicture(0, 0, 320, 216, MsgPicture(pictureKind));
    const char* lines[4] = {line1, line2, line3, line4};
    // Each line has a fixed slot: at font height 26 the first two start at y 136 and 165. A NULL
    // line leaves its slot blank and the later ones do not move up.
    for (int i = 0; i < 4; i++)
      if (lines[i]) DispText(10, fh + 110 + i * (fh + 3), 300, fh, 1, ToVisualText(lines[i]), 2, 2);
    DispFlip();
  }
  if (beepKind >= 1 && beepKind <= 3) MsgBeep(beepKind);
  kbFlush();
  if (waitMs == 0) return;
  // Short waits are raised to a full second here, not set to 500 ms as in UiShowMessage.
  if (waitMs < 1000) waitMs = 1000;
  kbGetKeyMs(waitMs);
}

// Neither beeps nor waits: the picture stays up until something else draws.
void UiShowWaitingPrint(void) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  LoadScreenFont(26);
  DispPicture(0, 0, 320, 216, MsgPicture(MSG_WAITING_PRINT));
  DispFlip();
}
