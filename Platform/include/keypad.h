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

int sys_kbd_get(KbdSetting* setting);
int sys_kbd_set(const KbdSetting* setting);

#ifdef __cplusplus
}
#endif
#endif
