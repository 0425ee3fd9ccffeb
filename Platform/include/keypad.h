/* Keypad and buzzer of the terminal platform. */
#ifndef QEL_PLATFORM_KEYPAD_H
#define QEL_PLATFORM_KEYPAD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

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
/* The next key code (unsigned 16-bit), 0 when no key is waiting; never blocks. */
int kbGetKey(void);
/* Waits up to ms milliseconds for a key: its code, or 255 when none came in time.
 * A wait of 0 or less only looks. */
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
