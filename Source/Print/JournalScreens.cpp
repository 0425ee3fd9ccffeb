// The journal screens: the totals panel, the record browsers and the detail
// screen. Each screen is a full-screen picture with text boxes over it, drawn
// under the display lock and published with DispFlip; the key wait runs outside
// the lock.
//
// The browsers walk the journal with its cursor, one record at a time into
// g_TranObj, and skip the records that do not belong to them in the direction the
// user moves, so the position "(n از total)" changes only when another record of
// the browser is shown.
#include "JournalScreens.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "AmountFormat.h"
#include "Calendar.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "RecordFiles.h"
#include "Reprints.h"
#include "TranObj.h"
#include "VisualText.h"
#include "keypad.h"
#include "sys.h"

#define JOURNAL_FONT "../fonts/koodakbd.ttf"
#define Bmp_Report_100 "../images/Report_100.png"
#define Bmp_Report_Detail "../images/Report_Detail.png"
#define Bmp_Error_Found "../images/Error_Found.png"
// The texts are black (colour index 1) on the light panel of the picture,
// whatever colour the screen before left current.
#define PANEL_INK 1

// The browser of every approved record rather than of one type.
#define BROWSE_ALL_TYPES (-1)

static int FontHeight(IDirectFBFont* font, int fallback) {
  int h = fallback;
  if (font) font->GetHeight(font, &h);
  return h;
}

// A terminated copy of a fixed-size field of a record, cut to fit out, with any
// byte that is not printable ASCII shown as '?': the fields shown here hold digits
// and '*', and a damaged record must still give a valid text.
static void CopyAsciiField(char* out, size_t outSize, const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  if (n >= outSize) n = outSize - 1;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)field[i];
    out[i] = c >= 0x20 && c < 0x7F ? (char)c : '?';
  }
  out[n] = 0;
}

// The amount of a field-4 buffer: its first 12 characters read as a decimal
// number in 64 bits (a 32-bit long would wrap above 2,147,483,647 Rials).
static int64_t ParseAmount64(const char* field, size_t fieldSize) {
  char digits[13];
  size_t n = strnlen(field, fieldSize);
  if (n > 12) n = 12;
  memcpy(digits, field, n);
  digits[n] = 0;
  return (int64_t)strtoll(digits, NULL, 10);
}

// "%s ریال" of the amount without leading zeros, grouped by thousands, in visual
// order, into out.
static void RialText(char* out, size_t outSize, const char* digits) {
  char amount[32];
  snprintf(amount, sizeof amount, "%s", digits);
  StripLeadingZeros(amount);
  char text[64];
  snprintf(text, sizeof text, "%s ریال", FormatAmountCommas(amount));
  snprintf(out, outSize, "%s", ToVisualText(text));
}

// ---------------------------------------------------------------------------
// Totals.

int ShowJournalTotals(void) {
  int purchaseCount = 0, chargeCount = 0, billCount = 0;
  int64_t purchaseSum = 0, chargeSum = 0, billSum = 0;
  TranObj* t = &g_TranObj;
  int stop = 0;
  for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0 && !stop; at = Journal_MoveNext(JOURNAL_TRANSACTION)) {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, t) < 0) break;
    if (memcmp(t->szResultCode, "00", 2) != 0) continue;
    int64_t amount = ParseAmount64(t->IsoFields.szAmount, sizeof t->IsoFields.szAmount);
    switch (t->TransType) {
      case TRANS_PURCHASE:
        purchaseCount++;
        purchaseSum += amount;
        break;
      case TRANS_VOUCHER:
      case TRANS_TOPUP:
        chargeCount++;
        chargeSum += amount;
        break;
      case TRANS_BILL:
        billCount++;
        billSum += amount;
        break;
      default:
        // The journal holds no other type: what follows is not counted.
        stop = 1;
        break;
    }
  }
  return ShowTotalsPanel(purchaseCount, purchaseSum, chargeCount, chargeSum, billCount, billSum);
}

static void DrawTotalsPanel(const int counts[4], const int64_t sums[4]) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  int H = FontHeight(DispLoadFont(JOURNAL_FONT, 22), 22);
  DispSetFont(DispLoadFont(JOURNAL_FONT, 19));
  DispCls();
  DispPicture(0, 0, 320, 216, Bmp_Report_100);
  int y = 2 * H + 28;
  for (int row = 0; row < 4; ++row, y += H + 5) {
    char text[64];
    snprintf(text, sizeof text, "%d", counts[row]);
    DispText(85, y, 145, H, 2, text, PANEL_INK, 0);
    char sum[32];
    snprintf(sum, sizeof sum, "%lld", (long long)sums[row]);
    RialText(text, sizeof text, sum);
    DispText(15, y, 145, H, 0, text, PANEL_INK, 0);
  }
  DispFlip();
}

int ShowTotalsPanel(int purchaseCount, int64_t purchaseSum, int chargeCount, int64_t chargeSum, int billCount,
                    int64_t billSum) {
  // Rows top to bottom: purchases, bill payments, charges, total.
  const int counts[4] = {purchaseCount, billCount, chargeCount, purchaseCount + billCount + chargeCount};
  const int64_t sums[4] = {purchaseSum, billSum, chargeSum, purchaseSum + billSum + chargeSum};
  for (;;) {
    DrawTotalsPanel(counts, sums);
    int key = kbGetKeyMs(JOURNAL_KEY_WAIT_MS);
    switch (key) {
      case KEY_1: BrowseTransType(TRANS_PURCHASE, purchaseCount); break;
      case KEY_2: BrowseTransType(TRANS_BILL, billCount); break;
      case KEY_3:
        // The charge row counts vouchers and top-ups together: each browser
        // counts its own records.
        BrowseTransType(TRANS_VOUCHER, 0);
        BrowseTransType(TRANS_TOPUP, 0);
        break;
      case KEY_4: BrowseTransactions(counts[3]); break;
      default: return key;
    }
  }
}

// ---------------------------------------------------------------------------
// Browsers.

static int Qualifies(const TranObj* t, int type) {
  if (memcmp(t->szResultCode, "00", 2) != 0) return 0;
  if (type != BROWSE_ALL_TYPES) return t->TransType == type;
  return t->TransType == TRANS_PURCHASE || t->TransType == TRANS_VOUCHER || t->TransType == TRANS_BILL ||
         t->TransType == TRANS_TOPUP;
}

// From the record at cursor position at, moves one record at a time towards the
// older (step < 0) or newer end to the first record of the browser, read into
// g_TranObj: its position, or -1 when there is none that way.
static int SeekQualifying(int at, int step, int type) {
  while (at >= 0) {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) < 0) return -1;
    if (Qualifies(&g_TranObj, type)) return at;
    at = step < 0 ? Journal_MovePrev(JOURNAL_TRANSACTION) : Journal_MoveNext(JOURNAL_TRANSACTION);
  }
  return -1;
}

// The records of the browser in the whole journal, read one at a time.
static int CountQualifying(int type) {
  int count = 0;
  for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0; at = Journal_MoveNext(JOURNAL_TRANSACTION)) {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) < 0) break;
    if (Qualifies(&g_TranObj, type)) count++;
  }
  return count;
}

static void ShowNotFoundMessage(void) { UiShowMessage(MSG_ERROR_FOUND, NULL, NULL, NULL, 1000); }

// The not-found picture of the all-records browser: shown, held, no beep.
static void ShowNotFoundPicture(void) {
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispPicture(0, 0, 320, 216, Bmp_Error_Found);
    DispFlip();
  }
  sysDelayMs(JOURNAL_NOT_FOUND_MS);
}

// The browser of one type, or of all four (BROWSE_ALL_TYPES); 1 when it showed a
// record, 0 when the journal is empty, -1 when no record belongs to it.
static int Browse(int type, int total) {
  if (Journal_GetCount(JOURNAL_TRANSACTION) <= 0) return 0;
  if (total <= 0) {
    total = CountQualifying(type);
    if (total == 0) return -1;
  }
  int at = SeekQualifying(Journal_MoveLast(JOURNAL_TRANSACTION), -1, type);
  if (at < 0) return -1;
  int n = 0;
  for (;;) {
    int answer = ShowTransDetailIndexed(n, total);
    if (answer == DETAIL_OLDER) {
      int prev = Journal_MovePrev(JOURNAL_TRANSACTION);
      if (prev < 0) return 1;
      at = SeekQualifying(prev, -1, type);
      if (at < 0) return 1;
      n++;
    } else if (answer == DETAIL_NEWER) {
      // On the newest record of the browser the same record is shown again.
      if (n == 0) continue;
      int next = Journal_MoveNext(JOURNAL_TRANSACTION);
      at = next < 0 ? -1 : SeekQualifying(next, 1, type);
      if (at >= 0) {
        n--;
      } else {
        // Nothing newer after all: back to the newest record, which is record 1.
        at = SeekQualifying(Journal_MoveLast(JOURNAL_TRANSACTION), -1, type);
        if (at < 0) return 1;
        n = 0;
      }
    } else {
      return 1;
    }
  }
}

void BrowseTransactions(int total) {
  int shown = Browse(BROWSE_ALL_TYPES, total);
  if (shown == 0) ShowNotFoundMessage();
  if (shown < 0) ShowNotFoundPicture();
}

void BrowseTransType(int type, int total) {
  if (Browse(type, total) <= 0) ShowNotFoundMessage();
}

// ---------------------------------------------------------------------------
// Detail screen.

static const char* DetailTypeText(int type) {
  switch (type) {
    case TRANS_PURCHASE: return "خرید";
    case TRANS_BILL: return "پرداخت قبض";
    case TRANS_VOUCHER: return "خرید شارژ";
    case TRANS_TOPUP: return "خرید شارژ مستقیم";
    default: return "";
  }
}

static void DrawTransDetail(int n, int total) {
  const TranObj* t = &g_TranObj;
  const IsoFieldBuffers* f = &t->IsoFields;
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  IDirectFBFont* font = DispLoadFont(JOURNAL_FONT, 19);
  int h = FontHeight(font, 19);
  DispSetFont(font);
  DispCls();
  DispPicture(0, 0, 320, 216, Bmp_Report_Detail);

  char text[128];
  snprintf(text, sizeof text, "%s(%d از %d)", DetailTypeText(t->TransType), n + 1, total);
  DispText(10, h + 25, 300, h, 1, ToVisualText(text), PANEL_INK, 0);

  // Card number: the first 6 characters and the 4 from the 13th, as the journal
  // keeps them (its records hold the digits between masked).
  int y = 2 * h + 27;
  char pan[sizeof f->szPan];
  CopyAsciiField(pan, sizeof pan, f->szPan, sizeof f->szPan);
  size_t panLen = strlen(pan);
  DispText(160, y, 145, h, 2, ToVisualText("شماره کارت"), PANEL_INK, 0);
  snprintf(text, sizeof text, "%.6s****%.4s", pan, pan + (panLen > 12 ? 12 : panLen));
  DispText(15, y, 145, h, 0, text, PANEL_INK, 0);

  // Time of field 12; the Persian date of the record's own year with the month
  // and day of field 13. Digits and punctuation are drawn as they are.
  y += h + 2;
  char tm[sizeof f->szLocalTime];
  CopyAsciiField(tm, sizeof tm, f->szLocalTime, sizeof f->szLocalTime);
  snprintf(text, sizeof text, "%.2s:%.2s:%.2s", tm, tm + strnlen(tm, 2), tm + strnlen(tm, 4));
  DispText(160, y, 145, h, 2, text, PANEL_INK, 0);
  char year[sizeof t->szTranDate], monthDay[sizeof f->szLocalDate];
  CopyAsciiField(year, sizeof year, t->szTranDate, sizeof t->szTranDate);
  CopyAsciiField(monthDay, sizeof monthDay, f->szLocalDate, sizeof f->szLocalDate);
  char gregorian[9];
  snprintf(gregorian, sizeof gregorian, "%.4s%.4s", year, monthDay);
  JalaliDate jd;
  GregorianToJalali(&jd, gregorian);
  snprintf(text, sizeof text, "%4.4d/%2.2d/%2.2d", jd.year, jd.month, jd.day);
  DispText(15, y, 145, h, 0, text, PANEL_INK, 0);

  y += h + 2;
  DispText(160, y, 145, h, 2, ToVisualText("مرجع - پیگیری"), PANEL_INK, 0);
  char trace[sizeof f->szTraceNo], rrn[sizeof f->szRrn];
  CopyAsciiField(trace, sizeof trace, f->szTraceNo, sizeof f->szTraceNo);
  CopyAsciiField(rrn, sizeof rrn, f->szRrn, sizeof f->szRrn);
  StripLeadingZeros(trace);
  snprintf(text, sizeof text, "%s - %s", trace, rrn);
  DispText(15, y, 145, h, 0, text, PANEL_INK, 0);

  y += h + 2;
  DispText(160, y, 145, h, 2, ToVisualText("مبلغ"), PANEL_INK, 0);
  char amount[sizeof f->szAmount];
  CopyAsciiField(amount, sizeof amount, f->szAmount, sizeof f->szAmount);
  RialText(text, sizeof text, amount);
  DispText(15, y, 145, h, 0, text, PANEL_INK, 0);
  DispFlip();
}

int ShowTransDetailIndexed(int n, int total) {
  DrawTransDetail(n, total);
  int key = kbGetKeyMs(JOURNAL_KEY_WAIT_MS);
  switch (key) {
    case KEY_UP: return DETAIL_NEWER;
    case KEY_DOWN: return DETAIL_OLDER;
    case KEY_ENTER: ReprintTransReceipt(g_TranObj.TransType); return DETAIL_END;
    default: return DETAIL_END;
  }
}
