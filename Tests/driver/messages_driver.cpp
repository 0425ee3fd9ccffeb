// Kit screens of the message screens and the two-choice screens. A "-" argument
// stands for a text that is not given (null).
//   message KIND WAIT [TITLE [LINE1 [LINE2]]]       UiShowMessage; RESULT its result
//   message-lines PICTURE BEEP WAIT [L1 [L2 [L3 [L4]]]]  UiShowMessageLines
//   yes-no ENTER_MEANS_YES [TITLE [LINE1 [LINE2]]]  UiAskYesNo
//   receipt-question [TITLE [LINE1 [LINE2]]]        UiAskPrintReceipt
//   confirm KIND ENTER_MEANS_YES [TEXT]             UiShowConfirmPicture
//   voucher-type [TITLE [LINE1 [LINE2]]]            UiSelectVoucherType
//   exit-choice                                     the exit picture's two buttons: 0 restart, 1 end, -2 none in 10 s
#include <stdlib.h>

#include "Dialogs.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "Touch.h"
#include "keypad.h"
#include "kit_driver.h"
#include "sys.h"

namespace {

const char* Arg(const std::vector<std::string>& args, size_t i) {
  return i < args.size() && args[i] != "-" ? args[i].c_str() : nullptr;
}
int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
  return i < args.size() ? atoi(args[i].c_str()) : fallback;
}

KitScreenResult Message(const std::vector<std::string>& a) {
  return {UiShowMessage(IntArg(a, 0, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), IntArg(a, 1, 0)), ""};
}

KitScreenResult MessageLines(const std::vector<std::string>& a) {
  UiShowMessageLines(0, Arg(a, 3), Arg(a, 4), Arg(a, 5), Arg(a, 6), IntArg(a, 1, 0), IntArg(a, 2, 0), IntArg(a, 0, 1));
  return {0, ""};
}

KitScreenResult YesNo(const std::vector<std::string>& a) {
  return {UiAskYesNo(Arg(a, 1), Arg(a, 2), Arg(a, 3), "خیر", "بلی", IntArg(a, 0, 0)), ""};
}

KitScreenResult ReceiptQuestion(const std::vector<std::string>& a) {
  return {UiAskPrintReceipt(Arg(a, 0), Arg(a, 1), Arg(a, 2)), ""};
}

KitScreenResult Confirm(const std::vector<std::string>& a) {
  return {UiShowConfirmPicture(Arg(a, 2), IntArg(a, 1, 0), IntArg(a, 0, 1)), ""};
}

KitScreenResult VoucherType(const std::vector<std::string>& a) {
  return {UiSelectVoucherType(Arg(a, 0), Arg(a, 1), Arg(a, 2)), ""};
}

// The exit picture's buttons as the exit menu tests them: restart on the left,
// end on the right.
KitScreenResult ExitChoice(const std::vector<std::string>&) {
  TouchOpenScreen();
  DispCls();
  DispPicture(0, 0, 320, 216, "../images/Exit.png");
  DispFlip();
  uint32_t start = sysGetTimerCount();
  kbFlush();
  int answer = -2;
  while (sysGetTimerCount() - start <= 9999) {
    if (TouchRead()) {
      if (TouchHitTest(0, 108, 150, 121)) {
        answer = 0;
        break;
      }
      if (TouchHitTest(160, 108, 150, 121)) {
        answer = 1;
        break;
      }
      TouchReset();
    }
    sysDelayMs(5);
  }
  TouchFbClose();
  return {answer, answer == 0 ? "restart" : answer == 1 ? "end" : ""};
}

}  // namespace

KIT_SCREEN("message", Message);
KIT_SCREEN("message-lines", MessageLines);
KIT_SCREEN("yes-no", YesNo);
KIT_SCREEN("receipt-question", ReceiptQuestion);
KIT_SCREEN("confirm", Confirm);
KIT_SCREEN("voucher-type", VoucherType);
KIT_SCREEN("exit-choice", ExitChoice);
