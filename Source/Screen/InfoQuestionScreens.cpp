// Information and question screens: each draws under the display lock and flips
// once, then (for the questions) polls touches and keys until an answer or its
// time limit.
#include "InfoQuestionScreens.h"

#include <stdio.h>

#include <mutex>

#include "Dialogs.h"
#include "QELUIDisplay.h"
#include "SwipePoll.h"
#include "Touch.h"
#include "TranObj.h"
#include "VisualText.h"
#include "keypad.h"
#include "sys.h"

#define FONT_KOODAK "../fonts/koodakbd.ttf"
#define FONT_COURIER "../fonts/courbd.ttf"
#define HEADER_PICTURE "../images/header.png"
#define ALIGN_LEFT 0
#define ALIGN_CENTRE 1
#define ALIGN_RIGHT 2
#define COLOUR_BLACK 1
#define COLOUR_WHITE 2
#define COLOUR_HEADER 12
#define COLOUR_RED 6

#define ANOTHER_ITEM_LIMIT_MS 20000
#define ANOTHER_ITEM_POLL_MS 10
#define FUEL_BALANCE_LIMIT_MS 30000
#define QUESTION_LIMIT_MS 20000
#define FUEL_CARD_LIMIT_MS 50000
#define FUEL_CARD_POLL_MS 5

typedef struct Rect {
  int x, y, w, h;
} Rect;

static const Rect kItemNoButton = {10, 158, 78, 48};
static const Rect kItemYesButton = {227, 158, 78, 48};
// Where the buttons answer touches (touch-panel coordinates).
static const Rect kItemNoTouch = {10, 182, 78, 48};
static const Rect kItemYesTouch = {227, 182, 78, 48};
static const Rect kGoOnTouch = {152, 108, 150, 121};
static const Rect kCancelTouch = {0, 108, 150, 121};

// The font of file at size made current; its height (size without the font).
static int UseFont(const char* file, int size) {
  IDirectFBFont* font = DispLoadFont(file, size);
  int h = size;
  if (font != NULL) font->GetHeight(font, &h);
  DispSetFont(font);
  return h;
}

// Text (when given) in visual order in the box.
static void Text(int x, int y, int w, int h, int align, const char* text, int fg, int bg) {
  if (text != NULL && text[0] != 0) DispText(x, y, w, h, align, ToVisualText(text), fg, bg);
}

// The header picture and, when given, the title on it, black on colour 12.
static void Header(const char* title) {
  if (title == NULL) return;
  DispPicture(0, 0, 320, 35, HEADER_PICTURE);
  Text(10, 2, 300, 35, ALIGN_CENTRE, title, COLOUR_BLACK, COLOUR_HEADER);
}

// The height the rows are laid out by: that of the last font the screen loads
// (Courier bold 18).
static int RowHeight(void) {
  UseFont(FONT_KOODAK, 22);
  return UseFont(FONT_COURIER, 18);
}

// Labels right-aligned in the Farsi font, values left-aligned in the Latin one,
// rows fh + 8 apart below the line at fh + 30.
static void LabelRows(int fh, const char* const* labels, const char* const* values, int count) {
  for (int i = 0; i < count; i++) {
    int y = fh + 30 + (i + 1) * (fh + 8);
    UseFont(FONT_KOODAK, 22);
    Text(160, y, 145, fh, ALIGN_RIGHT, labels[i], COLOUR_BLACK, 0);
    UseFont(FONT_COURIER, 18);
    Text(15, y, 145, fh, ALIGN_LEFT, values[i], COLOUR_BLACK, 0);
  }
}

void UiShowTerminalInfo(const char* title, const char* line, const char* terminalNo, const char* merchantNo,
                        const char* tpdu, const char* nii) {
  static const char* const kLabels[4] = {"شماره پایانه", "شماره پذیرنده", "TPDU", "NII"};
  const char* values[4] = {terminalNo, merchantNo, tpdu, nii};
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  DispCls();
  Header(title);
  int fh = RowHeight();
  UseFont(FONT_KOODAK, 22);
  Text(10, fh + 30, 300, fh, ALIGN_CENTRE, line, COLOUR_BLACK, 0);
  LabelRows(fh, kLabels, values, 4);
  DispFlip();
}

void UiShowLines(const char* title, const char* line1, const char* line2) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  DispCls();
  Header(title);
  int fh = UseFont(FONT_KOODAK, 26);
  Text(10, fh + 50, 300, fh, ALIGN_CENTRE, line1, COLOUR_BLACK, COLOUR_WHITE);
  Text(10, 211 - fh, 300, fh, ALIGN_CENTRE, line2, COLOUR_BLACK, COLOUR_WHITE);
  DispFlip();
}

static int Touched(const Rect* r) { return TouchHitTest(r->x, r->y, r->w, r->h); }

int UiAskAnotherItem(const char* title, const char* count, const char* code, const char* amount) {
  static const char* const kLabels[3] = {"کد کالا", "تعداد کالا", "مبلغ کالا"};
  const char* values[3] = {code, count, amount};
  TouchOpenScreen();
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    Header(title);
    // The buttons first: the last row reaches down to their top edge and stays
    // readable over them.
    DispPicture(kItemNoButton.x, kItemNoButton.y, kItemNoButton.w, kItemNoButton.h, Bmp_Display_Button_No_Farsi);
    DispPicture(kItemYesButton.x, kItemYesButton.y, kItemYesButton.w, kItemYesButton.h, Bmp_Display_Button_Yes_Farsi);
    int fh = RowHeight();
    UseFont(FONT_KOODAK, 22);
    Text(10, fh + 30, 300, fh, ALIGN_CENTRE, "کالای دیگری دارید؟", COLOUR_BLACK, 0);
    LabelRows(fh, kLabels, values, 3);
    DispFlip();
  }
  kbFlush();
  uint32_t start = sysGetTimerCount();
  int answer = QUESTION_TIMEOUT;
  while (sysGetTimerCount() - start < ANOTHER_ITEM_LIMIT_MS) {
    if (TouchRead()) {
      if (Touched(&kItemYesTouch)) {
        answer = 1;
        break;
      }
      if (Touched(&kItemNoTouch)) {
        answer = 0;
        break;
      }
      TouchReset();
    }
    int key = kbGetKey();
    if (key == KEY_ENTER) {
      answer = 1;
      break;
    }
    if (key == KEY_ESC || key == KEY_BACK) {
      answer = 0;
      break;
    }
    sysDelayMs(ANOTHER_ITEM_POLL_MS);
  }
  TouchFbClose();
  return answer;
}

// Waits up to limitMs for one of the keys; answers[i] for keys[i], timeoutAnswer
// when none came.
static int AwaitKeys(const int* keys, const int* answers, int count, uint32_t limitMs, int timeoutAnswer) {
  kbFlush();
  uint32_t start = sysGetTimerCount();
  for (;;) {
    uint32_t spent = sysGetTimerCount() - start;
    if (spent >= limitMs) return timeoutAnswer;
    int key = kbGetKeyMs((int)(limitMs - spent));
    for (int i = 0; i < count; i++)
      if (key == keys[i]) return answers[i];
  }
}

int UiShowFuelBalance(const char* total, const char* credit, const char* remaining, int isShort) {
  char amount[64];
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    DispPicture(0, 0, 320, 35, HEADER_PICTURE);
    int fh = UseFont(FONT_KOODAK, 24);
    Text(165, 2, 145, 35, ALIGN_RIGHT, "مبلغ کل", COLOUR_BLACK, COLOUR_HEADER);
    snprintf(amount, sizeof amount, "%s %s", total != NULL ? total : "", "ريال");
    Text(10, 2, 150, 35, ALIGN_LEFT, amount, COLOUR_BLACK, COLOUR_HEADER);
    DispPicture(0, 35, 320, 181, Bmp_Display_FuelBalance);
    fh = UseFont(FONT_KOODAK, 22);
    const char* labels[2] = {"اعتبار سوخت", "مبلغ باقیمانده"};
    const char* values[2] = {credit, remaining};
    for (int i = 0; i < 2; i++) {
      int y = 85 + i * (fh + 12);
      Text(165, y, 145, fh, ALIGN_RIGHT, labels[i], COLOUR_BLACK, 0);
      snprintf(amount, sizeof amount, "%s %s", values[i] != NULL ? values[i] : "", "ريال");
      Text(10, y, 150, fh, ALIGN_LEFT, amount, COLOUR_BLACK, 0);
    }
    if (isShort) Text(10, 85 + 2 * (fh + 12), 300, fh, ALIGN_CENTRE, "*اعتبار سوخت ناکافی*", COLOUR_RED, 0);
    DispFlip();
  }
  static const int kKeys[3] = {KEY_ENTER, KEY_ESC, KEY_BACK};
  static const int kAnswers[3] = {1, 0, 0};
  return AwaitKeys(kKeys, kAnswers, 3, FUEL_BALANCE_LIMIT_MS, 0);
}

int UiAskBillInput(const char* title, const char* line1, const char* line2) {
  DrawQuestion(title, line1, line2, Bmp_Display_BillInput, 0);
  static const int kKeys[4] = {KEY_ENTER, KEY_1, KEY_2, KEY_ESC};
  static const int kAnswers[4] = {1, 1, 0, QUESTION_CANCEL};
  int answer = AwaitKeys(kKeys, kAnswers, 4, QUESTION_LIMIT_MS, QUESTION_CANCEL);
  TouchFbClose();
  return answer;
}

int UiSelectVoucherKind(const char* title, const char* line1, const char* line2) {
  (void)line1;
  (void)line2;
  const char* voucher = g_TranObj.szProductName;
  DrawQuestion(title, voucher, voucher, Bmp_Display_VoucherKind, 0);
  static const int kKeys[3] = {KEY_1, KEY_2, KEY_ESC};
  static const int kAnswers[3] = {0, 1, QUESTION_CANCEL};
  int answer = AwaitKeys(kKeys, kAnswers, 3, QUESTION_LIMIT_MS, QUESTION_CANCEL);
  if (answer == 0) {
    printf("iRet = NO; ");
    fflush(stdout);
  }
  TouchFbClose();
  return answer;
}

int UiWaitNewFuelCard(const char* title, const char* line1, const char* line2) {
  (void)line1;
  (void)line2;
  TouchOpenScreen();
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    Header(title);
    DispPicture(0, 35, 320, 181, Bmp_Display_FuelCard);
    // The lines go on the picture's light card, so they are drawn in black.
    int fh = UseFont(FONT_KOODAK, 24);
    Text(10, 90, 300, fh, ALIGN_CENTRE, "منتظر کشیدن کارت جدید", COLOUR_BLACK, 0);
    fh = UseFont(FONT_KOODAK, 23);
    Text(10, 90 + fh + 12, 300, fh, ALIGN_CENTRE, "یا انتخاب گزینه ادامه ", COLOUR_BLACK, 0);
    Text(10, 90 + 2 * (fh + 12), 300, fh, ALIGN_CENTRE, "جهت پرداخت با کارت فعلی", COLOUR_BLACK, 0);
    DispFlip();
  }
  kbFlush();
  uint32_t start = sysGetTimerCount();
  int answer = 0;
  while (sysGetTimerCount() - start < FUEL_CARD_LIMIT_MS) {
    if (MagPollSwipe() == 0) {
      answer = 1;
      break;
    }
    if (TouchRead()) {
      if (Touched(&kGoOnTouch)) {
        answer = -1;
        break;
      }
      if (Touched(&kCancelTouch)) {
        answer = 0;
        break;
      }
      TouchReset();
    }
    int key = kbGetKey();
    if (key == KEY_ENTER) {
      answer = -1;
      break;
    }
    if (key == KEY_ESC || key == KEY_BACK) {
      answer = 0;
      break;
    }
    sysDelayMs(FUEL_CARD_POLL_MS);
  }
  TouchFbClose();
  return answer;
}

int WaitConfirmKey(int seconds, int withPicture) {
  if (withPicture) {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispPicture(0, 0, 320, 216, Bmp_Display_Confirm_GetParam);
    DispFlip();
  }
  static const int kKeys[2] = {KEY_ENTER, KEY_ESC};
  static const int kAnswers[2] = {0, 22};
  return AwaitKeys(kKeys, kAnswers, 2, seconds > 0 ? (uint32_t)seconds * 1000u : 0u, 22);
}
