/* Keypad and buzzer of the terminal platform. */
#ifndef QEL_PLATFORM_KEYPAD_H
#define QEL_PLATFORM_KEYPAD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Key codes: what kbGetKey and kbGetKeyMs deliver, unsigned 16-bit values. The
 * keys of the keypad are Back, Enter, Esc, the digits (as their characters), up,
 * down, the input-mode key and a further function key; the others are made by
 * the application or the key calls themselves. */
typedef uint16_t KeyCode;
enum {
  KEY_NONE = 0,   /* kbGetKey: no key waiting */
  KEY_BACK = 8,   /* back: deletes the last character */
  KEY_ENTER = 13, /* Enter: accepts */
  KEY_ESC = 27,   /* Esc: cancels */
  KEY_0 = '0',    /* the digit keys, '0' (48) to '9' (57) */
  KEY_1 = '1',
  KEY_2 = '2',
  KEY_3 = '3',
  KEY_4 = '4',
  KEY_5 = '5',
  KEY_6 = '6',
  KEY_7 = '7',
  KEY_8 = '8',
  KEY_9 = '9',
  KEY_TIMEOUT = 255,       /* kbGetKeyMs: no key came within the wait */
  KEY_UP = 0xF002,         /* up: previous row of a list menu */
  KEY_DOWN = 0xF003,       /* down: next row of a list menu */
  KEY_INPUT_MODE = 0xF201, /* next input mode of a text entry */
  KEY_FUNCTION = 0xF202,   /* a further function key (the idle screen ignores it) */
  KEY_IDLE_TOUCH = 0xF204  /* a touch of the idle screen: made by the card wait, not by the keypad */
};

/* Key-beep settings record: beep flag (1 on, 0 off), frequency in Hz, duration in
 * ms, then two fields the platform keeps as given (120 and 1 at start-up). */
typedef struct KbdSetting {
  int32_t beep;
  uint16_t frequency;
  uint16_t duration;
  int32_t param1;
  int32_t param2;
} KbdSetting;

/* Copies the settings record; 0 on success. The keypad starts with
 * {0, 2800, 20, 120, 1}: no key beep. */
int sys_kbd_get(KbdSetting* setting);
/* Replaces the settings record; with the beep flag on, every key pressed from then
 * on sounds the record's frequency for its duration. 0 on success. */
int sys_kbd_set(const KbdSetting* setting);

/* 1 when a key is waiting, else 0. */
int kbhit(void);
/* The next key code, KEY_NONE when no key is waiting; never blocks. */
int kbGetKey(void);
/* Waits up to ms milliseconds for a key: its code, or KEY_TIMEOUT when none came
 * in time. A wait of 0 or less only looks. */
int kbGetKeyMs(int ms);
/* Drops every waiting key. */
void kbFlush(void);

/* Sounds the buzzer at frequency Hz for ms milliseconds; returns when the tone ends. */
void beep(unsigned int frequency, unsigned int ms);
/* Sounds tone kind 0 to 7 (1800 Hz + 200 Hz per kind) for ms milliseconds;
 * returns when the tone ends. */
void sysBeef(int kind, int ms);

#ifdef __cplusplus
}
#endif
#endif
