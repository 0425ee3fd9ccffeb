// Two-choice screens answered by touch (through the touch layer) or by key.
#include "Dialogs.h"

#include <stdio.h>

#include <mutex>

#include "QELUIDisplay.h"
#include "Touch.h"
#include "TransSuccessScreen.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define DLG_FONT "../fonts/koodakbd.ttf"
#define DLG_FONT_SIZE 25
#define DLG_HEADER_PICTURE "../images/header.png"
#define DLG_RECEIPT_PICTURE "../images/yesnoreceipt.png"

// The loop gives up only when the elapsed count exceeds the limit, so 9999 expires at 10000 at the
// earliest.
#define DLG_TIME_LIMIT_MS 9999
#define VOUCHER_TIME_LIMIT_MS 19999
// Esc and an expired limit share this answer, so a caller cannot tell them apart.
#define VOUCHER_ANSWER_CANCEL (-77)
// Non-zero, so a caller must compare with 1 and not merely test for truth, or a time-out would
// count as yes.
#define DLG_ANSWER_TIMEOUT (-2)

typedef struct DlgRect {
  int x, y, w, h;
} DlgRect;

// Buttons in touch-panel coordinates: right answers 1, left answers 0.
static const DlgRect kYesButton = {152, 108, 150, 121};
static const DlgRect kNoButton = {0, 108, 150, 121};
// The right button starts at x = 160 here, not at 152 as on the yes/no screens.
static const DlgRect kVoucherButton = {160, 108, 150, 121};
static const DlgRect kTopUpButton = {0, 108, 150, 121};

// How a screen answers its keys: the answer, or DLG_NO_ANSWER to restart the limit.
#define DLG_NO_ANSWER 1000
// A handler's real answers must stay different from DLG_NO_ANSWER; the values in use are 1, 0 and
// -77.
typedef int (*DlgKeyFn)(int key, int enterMeansYes);

// Returns the line height for text layout, 25 when the font did not load. It also clears the
// screen, so it must run before anything is drawn, and both callers hold g_DispMutex around it.
static int LoadDialogFont(void) {
  IDirectFBFont* font = DispLoadFont(DLG_FONT, DLG_FONT_SIZE);
  int fh = DLG_FONT_SIZE;
  if (font) font->GetHeight(font, &fh);
  DispSetFont(font);
  DispCls();
  return fh;
}

static void DrawTitleAndPicture(const char* title, const char* picture, int pictureWithoutClear) {
  if (title) {
    lcdDrawPicture(0, 0, 320, 35, DLG_HEADER_PICTURE);
    DispText(10, 8, 300, 28, 1, ToVisualText(title), 2, 0);
  }
  if (pictureWithoutClear)
    lcdDrawPicture(0, 0, 320, 216, picture);
  else
    DispPicture(0, 0, 320, 216, picture);
}

static void DrawLines(int fh, const char* line1, const char* line2) {
  // With fh = 25, two lines stand at y = 45 and 77 (45 + 25 + 7), while a single line stands
  // lower, at 65.
  int y = line2 ? fh + 20 : fh + 40;
  if (line1) DispText(10, y, 300, fh, 1, ToVisualText(line1), 1, 0);
  if (line2) DispText(10, y + fh + 7, 300, fh, 1, ToVisualText(line2), 1, 0);
}

// The answer loop shared by the four screens: touches first (the left button
// tested first), then keys, then the time limit. Closes the framebuffer helper.
static int AwaitAnswer(const DlgRect* right, const DlgRect* left, DlgKeyFn onKey, int enterMeansYes, uint32_t limitMs,
                       int timeoutAnswer) {
  uint32_t start = sysGetTimerCount();
  kbFlush();
  int answer;
  for (;;) {
    if (TouchRead()) {
      if (TouchHitTest(left->x, left->y, left->w, left->h)) {
        answer = 0;
        break;
      }
      if (TouchHitTest(right->x, right->y, right->w, right->h)) {
        answer = 1;
        break;
      }
      TouchReset();
    } else if (kbhit()) {
      answer = onKey(kbGetKey(), enterMeansYes);
      if (answer != DLG_NO_ANSWER) break;
      start = sysGetTimerCount();
    } else if (sysGetTimerCount() - start > limitMs) {
      answer = timeoutAnswer;
      break;
    } else {
      sysDelayMs(5);
    }
  }
  TouchFbClose();
  return answer;
}

// Enter without enterMeansYes is not a no: it gives no answer and only restarts the limit.
static int YesNoKey(int key, int enterMeansYes) {
  if (key == KEY_ENTER && enterMeansYes) return 1;
  if (key == KEY_ESC || key == KEY_BACK) return 0;
  return DLG_NO_ANSWER;
}

static int ReceiptKey(int key, int enterMeansYes) {
  (void)enterMeansYes;
  if (key == KEY_ENTER) return 1;
  if (key == KEY_ESC || key == KEY_BACK) return 0;
  return DLG_NO_ANSWER;
}

static int VoucherKey(int key, int enterMeansYes) {
  (void)enterMeansYes;
  if (key == KEY_1) {
    printf("QELKEY_1369 ");
    fflush(stdout);
    return 1;
  }
  if (key == KEY_2) {
    printf("QELKEY_2 ");
    fflush(stdout);
    return 0;
  }
  if (key == KEY_ESC) {
    printf("QELKEY_77 ");
    fflush(stdout);
    return VOUCHER_ANSWER_CANCEL;
  }
  return DLG_NO_ANSWER;
}

// Common layout: touch screen opened, font, title, picture, lines, flip.
void DrawQuestion(const char* title, const char* line1, const char* line2, const char* picture,
                  int pictureWithoutClear) {
  TouchOpenScreen();
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  int fh = LoadDialogFont();
  DrawTitleAndPicture(title, picture, pictureWithoutClear);
  DrawLines(fh, line1, line2);
  DispFlip();
}

int UiAskYesNo(const char* title, const char* line1, const char* line2, const char* captionNo, const char* captionYes,
               int enterMeansYes) {
  // The captions are part of the picture.
  (void)captionNo;
  (void)captionYes;
  DrawQuestion(title, line1, line2, Bmp_Display_BillAmount, 1);
  return AwaitAnswer(&kYesButton, &kNoButton, YesNoKey, enterMeansYes, DLG_TIME_LIMIT_MS, DLG_ANSWER_TIMEOUT);
}

int UiAskPrintReceipt(const char* title, const char* line1, const char* line2) {
  DrawQuestion(title, line1, line2, DLG_RECEIPT_PICTURE, 0);
  return AwaitAnswer(&kYesButton, &kNoButton, ReceiptKey, 0, DLG_TIME_LIMIT_MS, DLG_ANSWER_TIMEOUT);
}

int UiSelectVoucherType(const char* title, const char* line1, const char* line2) {
  DrawQuestion(title, line1, line2, Bmp_Display_Voucher_Type, 0);
  return AwaitAnswer(&kVoucherButton, &kTopUpButton, VoucherKey, 0, VOUCHER_TIME_LIMIT_MS, VOUCHER_ANSWER_CANCEL);
}

// Picture of confirmation kinds without text (NULL for kinds without a picture).
static const char* ConfirmPicture(int kind) {
  // Kind 4 has no entry because UiShowConfirmPicture draws it through ShowTransSuccess.
  switch (kind) {
    case 1: return Bmp_Display_BillAmount;
    case 2: return Bmp_Display_Config_Ok;
    case 3: return Bmp_Display_Balance;
    case 5: return Bmp_Display_Confirm_DeleteAll;
    case 6: return Bmp_Display_Confirm_Setting;
    case 7: return Bmp_Display_Voucher_Type;
    case 8: return Bmp_Display_Confirm_GetParam;
    case 9: return Bmp_Display_Confirm_Delete_Reversal;
    default: return NULL;
  }
}

int UiShowConfirmPicture(const char* text, int enterMeansYes, int kind) {
  TouchOpenScreen();
  {
    // The mutex must be recursive: for kind 4, ShowTransSuccess locks it again on this same
    // thread. The inner block releases it before the wait for an answer.
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    int fh = LoadDialogFont();
    if (kind == 4) {
      // Takes its data from g_TranObj, so text is ignored for this kind, and it starts the melody
      // as well.
      ShowTransSuccess();
    } else {
      const char* picture = ConfirmPicture(kind);
      // An unknown kind leaves the cleared screen without a picture but still waits for an answer.
      if (picture) DispPicture(0, 0, 320, 216, picture);
      if (kind == 1 && text) DispText(10, 100, 300, fh, 1, ToVisualText(text), 1, 0);
      if (kind == 3 && text) {
        DispText(10, 115, 300, fh, 1, ToVisualText(text), 1, 0);
        printf("amount:%s \n", text);
        fflush(stdout);
      }
    }
    DispFlip();
  }
  return AwaitAnswer(&kYesButton, &kNoButton, YesNoKey, enterMeansYes, DLG_TIME_LIMIT_MS, DLG_ANSWER_TIMEOUT);
}
