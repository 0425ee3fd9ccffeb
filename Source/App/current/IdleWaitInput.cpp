// Release twin: see Source/Legacy
// Placeholder body until the card intake lands.
#include "CardIntake.h"
#include "keypad.h"

int IdleWaitInput(void) {
  int key = kbGetKeyMs(20000);
  return key == 0 ? 22 : key;
}
