// Release twin: see Source/Legacy
// The idle wait: a touch, a key or a swipe, whichever comes first, for up to 20 s;
// the pending icon follows the queues meanwhile, and a card that ends the wait
// runs the duplicate-reversal check first.
#include "CardIntake.h"
#include "IdleLoop.h"
#include "StoreForward.h"
#include "sys.h"

#define TOUCH_KEY_CODE 61956

int IdleWaitInput(void) {
  uint32_t start = IdleWaitBegin();
  for (;;) {
    if (IdleTouchDone()) return TOUCH_KEY_CODE;
    UpdatePendingIcon();
    int key = IdleKeyPressed();
    if (key != 0) return key;
    int r = CheckCardSwipe();
    if (r == 12 || r == 0 || r == 1) {
      IdleCardTaken();
      if (CheckStaleReversal()) ClearReversal();
      return r;
    }
    if (IdleWaitOver(start)) return 22;
    sysDelayMs(10);
  }
}
