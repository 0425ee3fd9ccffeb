// Kit screens of the input screens, password checks, service codes and list
// menus. Secrets never reach the output: the masked screens report only how many
// characters were accepted.
//   amount [TITLE]          UiGetAmount(TITLE or none, "مبلغ را وارد کنید", 1, 12)
//   pin [KIND]              UiGetPin("مبلغ: 1,250,000 ریال", none, none, 4, 4, KIND or 1)
//   password [KIND]         UiGetPassword(none, 4, 6, KIND or 1)
//   date                    UiGetDate with the title "گزارش" and "از تاریخ"
//   input                   UiGetInput("شماره", "شماره را وارد کنید", digits and symbols, 1-12)
//   user-password [TITLE]   CheckUserPassword
//   daily-code [TITLE]      CheckDailyServiceCode
//   list COUNT START        ListSelectMenu over up to 6 menu items
#include <stdlib.h>
#include <string.h>

#include <string>

#include "InputScreens.h"
#include "ListMenus.h"
#include "PasswordChecks.h"
#include "ServiceCodes.h"
#include "kit_driver.h"

namespace {

const char* Arg(const std::vector<std::string>& args, size_t i) {
  return i < args.size() && !args[i].empty() ? args[i].c_str() : nullptr;
}

int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
  return i < args.size() ? atoi(args[i].c_str()) : fallback;
}

// A masked screen's result: its length only, and the buffer wiped.
KitScreenResult Masked(int code, char* buffer, size_t size) {
  KitScreenResult r{code, "length " + std::to_string(strlen(buffer))};
  explicit_bzero(buffer, size);
  return r;
}

KitScreenResult Amount(const std::vector<std::string>& args) {
  char buffer[16] = {0};
  int code = UiGetAmount(Arg(args, 0), "مبلغ را وارد کنید", 1, 12, buffer);
  return {code, buffer};
}

KitScreenResult Pin(const std::vector<std::string>& args) {
  char buffer[8] = {0};
  int code = UiGetPin("مبلغ: 1,250,000 ریال", nullptr, nullptr, 4, 4, buffer, IntArg(args, 0, 1));
  return Masked(code, buffer, sizeof buffer);
}

KitScreenResult Password(const std::vector<std::string>& args) {
  char buffer[8] = {0};
  int code = UiGetPassword(nullptr, nullptr, nullptr, 4, 6, buffer, IntArg(args, 0, 1));
  return Masked(code, buffer, sizeof buffer);
}

KitScreenResult Date(const std::vector<std::string>&) {
  char digits[9] = {0}, year[5] = {0}, month[3] = {0}, day[3] = {0};
  int code = UiGetDate(digits, nullptr, nullptr, "گزارش", year, month, day, "از تاریخ");
  return {code, code == 1 ? std::string(year) + "/" + month + "/" + day : std::string(digits)};
}

KitScreenResult Input(const std::vector<std::string>&) {
  char buffer[16] = {0};
  int code = UiGetInput("شماره", "شماره را وارد کنید", nullptr, 2, 1, 1, 12, buffer);
  return {code, buffer};
}

KitScreenResult UserPassword(const std::vector<std::string>& args) { return {CheckUserPassword(Arg(args, 0)), ""}; }

KitScreenResult DailyCode(const std::vector<std::string>& args) { return {CheckDailyServiceCode(Arg(args, 0)), ""}; }

KitScreenResult List(const std::vector<std::string>& args) {
  static const char* const items[] = {"خرید", "مانده حساب", "شارژ", "پرداخت قبض", "گزارش روزانه", "تنظیمات"};
  int count = IntArg(args, 0, 6);
  if (count > 6) count = 6;
  return {ListSelectMenu("فهرست", nullptr, items, count, IntArg(args, 1, 1), 1, 1), ""};
}

}  // namespace

KIT_SCREEN("amount", Amount);
KIT_SCREEN("pin", Pin);
KIT_SCREEN("password", Password);
KIT_SCREEN("date", Date);
KIT_SCREEN("input", Input);
KIT_SCREEN("user-password", UserPassword);
KIT_SCREEN("daily-code", DailyCode);
KIT_SCREEN("list", List);
