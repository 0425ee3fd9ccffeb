// Release twin: see Source/Legacy
// One pass of the idle loop in this release: the idle screen, the duplicate
// check of the reversal queue, then the shared rest of the pass.
#include "IdleLoop.h"

void IdleLoopPass(void) {
  IdlePassBegin();
  IdleDropDuplicateReversal();
  IdlePassRest();
}
