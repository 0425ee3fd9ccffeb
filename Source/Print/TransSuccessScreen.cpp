// The approved-transaction screen, drawn from the transaction record before the
// question whether to print the customer copy; the success melody plays on a
// worker while it is shown.
#include "TransSuccessScreen.h"

#include <stdio.h>
#include <string.h>

#include <mutex>

#include "AmountFormat.h"
#include "BeepWorker.h"
#include "Calendar.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "VisualText.h"

#define SUCCESS_FONT "../fonts/koodakbd.ttf"
#define Bmp_Display_Ok "../images/Display_Ok.png"

static int FontHeight(IDirectFBFont* font, int fallback) {
  int h = fallback;
  if (font) font->GetHeight(font, &h);
  return h;
}

// A terminated copy of a fixed-size field.
static void CopyField(char* out, size_t outSize, const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  if (n >= outSize) n = outSize - 1;
  memcpy(out, field, n);
  out[n] = 0;
}

void ShowTransSuccess(void) {
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    const TranObj* t = &g_TranObj;
    int A = FontHeight(DispLoadFont(SUCCESS_FONT, 35), 35);
    DispPicture(0, 0, 320, 216, Bmp_Display_Ok);
    IDirectFBFont* font = DispLoadFont(SUCCESS_FONT, 19);
    int h = FontHeight(font, 19);
    DispSetFont(font);

    char text[96];
    char date[9];
    CopyField(date, sizeof date, t->szTranDate, sizeof t->szTranDate);
    JalaliDate jd;
    GregorianToJalali(&jd, date);
    // Texts of digits and punctuation only are drawn as they are: put into
    // right-to-left order they would show the card number back to front.
    int y = A + 10;
    snprintf(text, sizeof text, "%04d/%02d/%02d", jd.year, jd.month, jd.day);
    DispText(160, y, 145, h, 2, text, 0, 0);
    const char* tm = t->IsoFields.szLocalTime;
    snprintf(text, sizeof text, "%2.2s:%2.2s:%2.2s", tm, tm + 2, tm + 4);
    DispText(15, y, 145, h, 0, text, 0, 0);

    // The card number masked as on the receipt: the first 6 and the 4 from the 13th.
    y += h + 5;
    char pan[sizeof t->IsoFields.szPan];
    CopyField(pan, sizeof pan, t->IsoFields.szPan, sizeof t->IsoFields.szPan);
    size_t panLen = strlen(pan);
    snprintf(text, sizeof text, "%.6s******%.4s", pan, pan + (panLen > 12 ? 12 : panLen));
    memset(pan, 0, sizeof pan);
    DispText(15, y, 145, h, 0, text, 0, 0);
    char issuer[sizeof t->szIssuerName];
    CopyField(issuer, sizeof issuer, t->szIssuerName, sizeof t->szIssuerName);
    DispText(160, y, 145, h, 2, ToVisualText(issuer), 0, 0);

    y += h + 5;
    char trace[sizeof t->IsoFields.szTraceNo], rrn[sizeof t->IsoFields.szRrn];
    CopyField(trace, sizeof trace, t->IsoFields.szTraceNo, sizeof t->IsoFields.szTraceNo);
    CopyField(rrn, sizeof rrn, t->IsoFields.szRrn, sizeof t->IsoFields.szRrn);
    snprintf(text, sizeof text, "%s/%s", trace, rrn);
    DispText(15, y, 145, h, 0, text, 0, 0);

    y += h + 5;
    char amount[sizeof t->IsoFields.szAmount];
    CopyField(amount, sizeof amount, t->IsoFields.szAmount, sizeof t->IsoFields.szAmount);
    StripLeadingZeros(amount);
    snprintf(text, sizeof text, "%s ریال", FormatAmountCommas(amount));
    DispText(15, y, 145, h, 0, ToVisualText(text), 0, 0);
    DispFlip();
  }
  StartThreadBeepTranOK();
}
