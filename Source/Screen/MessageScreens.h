// Message screens: every piece of feedback (errors, warnings, confirmations,
// waiting notices) is one full-screen picture chosen by a message kind, with an
// optional title, up to two (or four) lines and the kind's beep pattern.
#pragma once

#include <stdint.h>

// Message kinds (MsgType) 1 to 31; any other kind shows the background only.
enum {
  MSG_INFO = 1,
  MSG_WARNING = 2,
  MSG_ERROR = 3,
  MSG_SEND_RECEIVE = 4,
  MSG_SWIPE_CARD = 5,
  MSG_SEND_RECEIVE2 = 6,
  MSG_ERROR_PRINTER = 7,
  MSG_CHANGE_SHIFT = 8,
  MSG_WAITING = 9,
  MSG_BACKGROUND = 10,
  MSG_TRANS_OK = 11,
  MSG_ERROR_CARD = 12,
  MSG_BACKGROUND2 = 13,
  MSG_RECEIVE_DATA = 14,
  MSG_SEND_DATA = 15,
  MSG_WAITING_PRINT = 16,
  MSG_CONFIG_OK = 17,
  MSG_WAITING_VERIFY = 18,
  MSG_WAITING_REVERSAL = 19,
  MSG_ERROR_FOUND = 20,
  MSG_CHANGE_PASS_OK = 21,
  MSG_ERROR_CONFIG = 22,
  MSG_TRANS_OK2 = 23,
  MSG_ERROR_CONNECT = 24,
  MSG_ERROR_PASSWORD = 25,
  MSG_BATTERY_1 = 26,
  MSG_BATTERY_2 = 27,
  MSG_BATTERY_3 = 28,
  MSG_BATTERY_4 = 29,
  MSG_ERROR_RESP = 30,
  MSG_ERROR_GENERAL = 31,
};

// The kind's picture ("../images/bg.png" for 10, 13 and unknown kinds).
const char* MsgPicture(int32_t MsgType);
// Sounds the kind's beep pattern (none for most kinds).
void MsgBeep(int32_t MsgType);

// The timed message screen in the font file at size pixels, each text passed
// through shown (visual order): header and title, background, the kind's
// picture, two lines. The screen-text lock is taken.
void DrawTimedMessage(const char* fontFile, int size, int32_t MsgType, const char* title, const char* line1,
                      const char* line2, const char* (*shown)(const char*));
// The timed message screen's beep: kinds 1, 2, 3, 30, 31 and 11 (which also
// writes "beep TAG " on standard output).
void BeepTimedMessage(int32_t MsgType, const char* tag);

// Shows the message; texts are UTF-8 or null. With waitMs not 0 waits for a key
// (at least 500 ms when the wait is below 1000 ms) and returns what kbGetKeyMs
// returned; with 0 returns at once (result without meaning), leaving the message.
int32_t UiShowMessage(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t waitMs);
// Shows the message for ms milliseconds; keys are not read.
void UiShowMessageTimed(int32_t MsgType, const char* title, const char* line1, const char* line2, int32_t ms);
// Four lines under the picture of pictureKind, the beep of beepKind (1-3), then a
// wait of at least 1000 ms when waitMs is not 0.
void UiShowMessageLines(int32_t unused, const char* line1, const char* line2, const char* line3, const char* line4,
                        int32_t beepKind, int32_t waitMs, int32_t pictureKind);
// The printing notice.
void UiShowWaitingPrint(void);
