// The idle wait of the earlier release: no pending icon, a reader reset, the swipe report.
// The pending icon is left alone while waiting; a swipe only resets the card reader;
// an armed swipe report goes to port 6 while the cash-register link holds the sale.
#include "CardIntake.h"
#include "DebugLog.h"
#include "IdleLoop.h"
#include "TranObj.h"
#include "config.h"
#include "mag.h"
#include "sys.h"

#define TOUCH_KEY_CODE 61956

int IdleWaitInput(void) {
  uint32_t start = IdleWaitBegin();
  for (;;) {
    if (IdleTouchDone()) return TOUCH_KEY_CODE;
    int key = IdleKeyPressed();
    if (key != 0) return key;
    int r = CheckCardSwipe();
    if (r == 12 || r == 0 || r == 1) {
      // The pass end closes the framebuffer helper.
      magReset();
      if (r == 0 && GetCfgInt("TRANSACTION.PCPOSMELDUF") != 0 && g_TranObj.bSwipeReportArmed) ReportSwipeToPort6();
      return r;
    }
    if (IdleWaitOver(start)) return 22;
    sysDelayMs(10);
  }
}
