/*
 * Sets up a terminal home in which receipts can be printed and gives tests the means to check the
 * result. ReceiptHome builds the screen home, adds the pictures, opens the record files and makes
 * the print canvas; a test then prints, often from an ApprovedRecord, and fetches the printouts.
 * Farsi is compared in visual order: DrewFarsi passes the logical text through Visual and looks
 * for exactly those bytes among the drawn items. The date helpers work through ICU to give
 * expected Persian dates.
 */
#include "receipt_home.h"

#include <fribidi.h>
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "ConfigAccess.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

ReceiptHome::ReceiptHome(double timeScale, const std::function<void(TempHome&)>& beforeCanvas)
    : screen_(new ScreenHome(timeScale)) {
  // Runs before the pictures are copied, so a picture of the same name placed by the hook is
  // overwritten, while other changes to the home are there when the canvas is made.
  if (beforeCanvas) beforeCanvas(home());
  fs::path images = fs::path(BuildDir()) / "Tools/pictures/images";
  fs::copy(images, home().path("images"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  Journal_Init();
  InitPrintCanvas();
}

ReceiptHome::~ReceiptHome() {
  // QEL_KEEP_PRINTOUTS keeps the printouts of each test for a look.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Must come before the delete below, which ends the home holding the printer folder. The test
  // info is null outside a running test, and nothing is kept then.
  if (info != nullptr) KeepPrintouts(home().path("printer"), std::string(info->test_suite_name()) + "." + info->name());
  delete screen_;
}

TempHome& ReceiptHome::home() { return screen_->home(); }

std::vector<Printout> ReceiptHome::Printouts() const { return ReadPrintouts(screen_->home().path("printer")); }

std::vector<Printout> ReceiptHome::PrintoutsFrom(size_t from) const {
  std::vector<Printout> all = Printouts();
  // Here from is a count, not a printout number: with three printouts, 2 gives the last one and 3
  // gives none.
  if (from >= all.size()) return {};
  return std::vector<Printout>(all.begin() + static_cast<long>(from), all.end());
}

TranObj ApprovedRecord(int32_t type) {
  TranObj t;
  // Zeroing first leaves each field not set below empty, so the bill, voucher and top-up fields
  // are filled only for their own types.
  std::memset(&t, 0, sizeof t);
  t.TransType = type;
  t.AcqNo = 1;
  std::strcpy(t.szIssuerName, "بانک نمونه");
  std::strcpy(t.IsoFields.szMsgCode, type == TRANS_BALANCE ? "0110" : "0210");
  std::strcpy(t.IsoFields.szPan, "6037991234567890");
  std::strcpy(t.IsoFields.szAmount, "000000012000");
  std::strcpy(t.IsoFields.szTraceNo, "000123");
  std::strcpy(t.IsoFields.szLocalTime, "102030");
  std::strcpy(t.IsoFields.szLocalDate, "1230");
  std::strcpy(t.IsoFields.szRrn, "456789012345");
  std::strcpy(t.IsoFields.szTermId, "12345678");
  std::strcpy(t.IsoFields.szMerchantId, "000000000012345");
  std::strcpy(t.IsoFields.szRespCode, "00");
  std::memcpy(t.szResultCode, "00", 2);
  // Same day as szLocalDate above, with the year added; keep the two in step.
  std::strcpy(t.szTranDate, "20241230");
  t.bRespRecv = 1;
  t.nShiftNo = 3;
  if (type == TRANS_BILL || type == TRANS_BILL_CHOSEN) {
    std::strcpy(t.szBillId, "1234567890123");
    std::strcpy(t.szPaymentId, "12000123");
  }
  if (type == TRANS_VOUCHER) {
    t.nChargeKind = 1;
    std::strcpy(t.szProductName, "ایرانسل");
    std::strcpy(t.szProductId, "0000000000919");
    std::strcpy(t.szCategoryText, "شارژ 10,000 ریالی");
    std::strcpy(t.szVoucherSerial, "1234-5678-9012");
    std::strcpy(t.szVoucherPin, "7777888899990000");
  }
  if (type == TRANS_TOPUP) {
    t.nChargeKind = 2;
    std::strcpy(t.szCategoryText, "همراه اول");
    std::strcpy(t.szMobileNo, "09121234567");
  }
  return t;
}

std::string Visual(const std::string& logical) {
  // A UTF-8 character takes at least one byte, so the byte count is enough room for the code
  // points.
  std::vector<FriBidiChar> in(logical.size() + 1), out(logical.size() + 1);
  FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, logical.data(),
                                                 static_cast<FriBidiStrIndex>(logical.size()), in.data());
  FriBidiParType dir = FRIBIDI_PAR_RTL;
  fribidi_log2vis(in.data(), n, &dir, out.data(), nullptr, nullptr, nullptr);
  // A joined lam-alef leaves U+FEFF in the second letter's place: not drawn.
  n = static_cast<FriBidiStrIndex>(std::remove(out.begin(), out.begin() + n, 0xFEFF) - out.begin());
  // Four bytes is the longest UTF-8 form, plus one for the terminator; the resize below cuts the
  // string to the bytes written.
  std::string result(static_cast<size_t>(n) * 4 + 1, '\0');
  int bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, out.data(), n, result.data());
  result.resize(static_cast<size_t>(bytes));
  return result;
}

std::vector<std::string> DrawnTexts(const Printout& p) { return PrintedTexts(p.items); }

// The pointer leads into p.items, so it is valid only while that printout lives and its items are
// unchanged.
const PrintItem* FindText(const Printout& p, const std::string& text) {
  for (const PrintItem& item : p.items)
    if (item.kind == "text" && item.text == text) return &item;
  return nullptr;
}

bool Drew(const Printout& p, const std::string& text) { return FindText(p, text) != nullptr; }

bool DrewFarsi(const Printout& p, const std::string& logical) { return Drew(p, Visual(logical)); }

int FlushHeight(const Printout& p) {
  // Only the first flush counts; later ones in the same record are ignored.
  for (const PrintItem& item : p.items)
    if (item.kind == "flush") return item.h;
  return 0;
}

std::string PersianDateOf(int year, int month, int day) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::TimeZone> gmt(icu::TimeZone::createTimeZone("GMT"));
  icu::GregorianCalendar gregorian(*gmt, status);
  gregorian.clear();
  // ICU counts months from 0, hence the - 1 here and the + 1 on the way out. Both calendars use
  // GMT and the time is noon, so the day cannot shift: 2024-12-30 gives 1403/10/10.
  gregorian.set(year, month - 1, day, 12, 0, 0);
  UDate when = gregorian.getTime(status);
  std::unique_ptr<icu::Calendar> persian(
      icu::Calendar::createInstance(*gmt, icu::Locale("fa_IR@calendar=persian"), status));
  persian->setTime(when, status);
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", persian->get(UCAL_EXTENDED_YEAR, status),
                persian->get(UCAL_MONTH, status) + 1, persian->get(UCAL_DATE, status));
  return U_SUCCESS(status) ? text : "ICU failed";
}

std::string PersianToday() {
  uint8_t bcd[8] = {0};
  sysGetTime(bcd);
  // Each clock byte holds two decimal digits, one per half: 0x24 gives 2 * 10 + 4 = 24, so the
  // year is 2024.
  auto dec = [](uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); };
  return PersianDateOf(2000 + dec(bcd[0]), dec(bcd[1]), dec(bcd[2]));
}

int ReceiptFontHeight(int family, int size) {
  int h = 0;
  IDirectFBFont* font = PrintFont(family, size);
  if (font != nullptr) font->GetHeight(font, &h);
  return h;
}
