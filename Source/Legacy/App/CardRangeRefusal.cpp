// The earlier release refuses a card outside every BIN range with the error message and beep.
#include <stddef.h>

#include "CardIntake.h"
#include "MessageScreens.h"

int RefuseCardOutsideRanges(void) {
  UiShowMessage(MSG_ERROR, NULL, "کارت پشتیبانی نمی شود", NULL, 1000);
  return 12;
}
