// Beep patterns: fixed sequences of platform tones and pauses.
#include "BeepPatterns.h"

#include "keypad.h"
#include "sys.h"

void BeepLong(void) { sysBeef(6, 700); }

void BeepThreeShort(void) {
  for (int i = 0; i < 3; i++) {
    sysBeef(3, 100);
    sysDelayMs(100);
  }
}

void BeepShort(void) {
  sysBeef(6, 200);
  sysDelayMs(200);
}

void BeepOk(void) {
  sysBeef(1, 200);
  sysDelayMs(200);
}

void BeepVeryLong(void) { sysBeef(6, 800); }

void BeepTriple(void) {
  for (int i = 0; i < 3; i++) {
    sysBeef(6, 60);
    sysDelayMs(80);
  }
}
