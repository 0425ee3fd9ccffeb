// Small operations of the older online library (see OlderHelpers.h).
#include "OlderHelpers.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <mutex>
#include <random>

#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "sys.h"

namespace {

const int kPinpadErrorMs = 5000;
const char kPinpadErrorFont[] = "../fonts/koodakbd.ttf";
const int kPinpadErrorFontSize = 24;

}  // namespace

void ShowErrorBox(void) { UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000); }

int ShowPrintWait(void) {
  UiShowMessage(MSG_WAITING_PRINT, NULL, NULL, NULL, 0);
  return 0;
}

int RandomInRange(int a, int b) {
  if (a > b) {
    int t = a;
    a = b;
    b = t;
  }
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  static std::mt19937 generator;
  generator.seed((uint32_t)time(NULL) ^ sysGetTimerCount());
  // The distribution takes the whole range, INT_MIN to INT_MAX included.
  std::uniform_int_distribution<int64_t> pick(a, b);
  return (int)pick(generator);
}

void ShowPinpadError(int code) {
  if (code == 22) return;
  char other[64];
  const char* text = other;
  switch (code) {
    case 1: text = "لغو کاربر"; break;
    case 12: text = "خطای کشیدن کارت"; break;
    case 2009: text = "ابتدا به سیستم وارد شوید"; break;
    case 2013: text = "لطفا رمز را وارد نمایید"; break;
    default: snprintf(other, sizeof other, "سایر خطاهای پین پد: %d", code); break;
  }
  IDirectFBFont* font = DispLoadFont(kPinpadErrorFont, kPinpadErrorFontSize);
  if (font != NULL) DispSetFont(font);
  DispCls();
  DispText(10, 88, 300, 40, 1, ToVisualText(text), 1, 0);
  DispFlip();
  sysDelayMs(kPinpadErrorMs);
}

int MainMenuExtraItem(void) { return 0; }
int ExtraPrintCheck(void) { return 0; }
int ExtraCardCheck(void) { return 0; }
int ExtraLinkCheck(void) { return 0; }
int ExtraKeyCheck(void) { return 0; }
