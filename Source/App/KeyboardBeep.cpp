// The keypad driver's key beep: the settings record as the screens write it,
// with the beep as TERMINAL.BEEPKEYBOARD says or forced on for the PIN entry.
#include "KeyboardBeep.h"

#include <stdlib.h>
#include <string.h>

#include "config.h"
#include "keypad.h"

void ReadKeyBeepRecord(KbdSetting* setting) {
  memset(setting, 0, sizeof *setting);
  sys_kbd_get(setting);
  setting->frequency = 2800;
  setting->duration = 20;
  setting->param1 = 60;
  setting->param2 = 1;
}

static void WriteKeyBeep(int on) {
  KbdSetting setting;
  ReadKeyBeepRecord(&setting);
  setting.beep = on ? 1 : 0;
  sys_kbd_set(&setting);
}

void ApplyKeyboardBeep(void) {
  char value[3];
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.BEEPKEYBOARD", value, sizeof value);
  WriteKeyBeep(atoi(value) != 0);
}

void ForceKeyboardBeepOn(void) { WriteKeyBeep(1); }
