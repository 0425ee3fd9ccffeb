// Release twin: see Source/Legacy
// The refusal of a card whose number lies in no configured BIN range.
#include <stddef.h>

#include "CardIntake.h"
#include "MessageScreens.h"

int RefuseCardOutsideRanges(void) {
  UiShowMessage(MSG_ERROR_GENERAL, NULL, "کارت پشتیبانی نمی شود", NULL, 1000);
  return 12;
}
