// Receipt tests on the PC platform: a terminal home with the display set up (the
// receipt header measures in a screen font), the fonts and pictures of a
// terminal home, the provisioning imported, the record files opened and the
// print canvas made; records as the online procedure leaves them; the texts of
// the printouts read back in logical order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TranObj.h"
#include "print_record.h"

#include <functional>

class ScreenHome;
class TempHome;

class ReceiptHome {
 public:
  // beforeCanvas, when given, runs on the home before the receipt fonts load.
  explicit ReceiptHome(double timeScale = 1, const std::function<void(TempHome&)>& beforeCanvas = nullptr);
  ~ReceiptHome();
  ReceiptHome(const ReceiptHome&) = delete;
  ReceiptHome& operator=(const ReceiptHome&) = delete;

  TempHome& home();
  // Every printout so far, in order.
  std::vector<Printout> Printouts() const;
  // The printouts made after the first `from`.
  std::vector<Printout> PrintoutsFrom(size_t from) const;

 private:
  ScreenHome* screen_;
};

// A record as the online procedure leaves it after an approved reply (0210,
// "00", bRespRecv 1): card 6037991234567890 of "بانک نمونه", 12,000 Rials,
// trace 000123, reference 456789012345, 10:20:30 on 12-30 of 2024, terminal
// 12345678. Charges are PIN vouchers of product 0000000000919 (serial
// 1234-5678-9012, PIN 7777888899990000) or top-ups of 09121234567.
TranObj ApprovedRecord(int32_t type);

// The visual order of a logical text (right-to-left paragraph) by GNU FriBidi,
// as the receipts draw Farsi.
std::string Visual(const std::string& logical);

// The texts of a printout, in order, as drawn.
std::vector<std::string> DrawnTexts(const Printout& p);
// 1 when the printout drew text exactly as the visual order of logical.
bool DrewFarsi(const Printout& p, const std::string& logical);
// 1 when the printout drew text exactly as given.
bool Drew(const Printout& p, const std::string& text);
// The first text item drawn exactly as text (visual), or nullptr.
const PrintItem* FindText(const Printout& p, const std::string& text);
// The Persian date "yyyy/mm/dd" of a Gregorian day by ICU's Persian calendar.
std::string PersianDateOf(int year, int month, int day);
// Today's Persian date by the platform clock, through ICU.
std::string PersianToday();
// The height of a receipt font (0 when it is not loaded).
int ReceiptFontHeight(int family, int size);

// The flush height of a printout (0 when none).
int FlushHeight(const Printout& p);
