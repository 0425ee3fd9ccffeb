// Kit screens of the further toolkit screens and editors. The screens that only
// draw wait for a key afterwards (up to 60 s), so they can be looked at.
//   terminal-info        UiShowTerminalInfo with test identifiers
//   lines                UiShowLines
//   another-item         UiAskAnotherItem
//   fuel-balance SHORT   UiShowFuelBalance
//   bill-input           UiAskBillInput
//   voucher-kind         UiSelectVoucherKind (voucher text "ایرانسل 10000")
//   fuel-card            UiWaitNewFuelCard
//   confirm-key PICTURE  WaitConfirmKey(20, PICTURE)
//   masked-input         UiGetMaskedInput 4-8 (reports the length only)
//   input-mode MODES     UiGetInputMode 1-12
//   date-dashed          UiGetDateDashed 6
//   alpha                UiGetAlphaNum 16
//   farsi                UiGetFarsiText 32
//   time                 UiGetTime
//   number-line          InputNumberLine
//   latin-message KIND   UiShowMessageLatin(KIND, "DEBUG", "LINE ONE", "LINE TWO", 30000)
//   latin-lines          UiShowLatinLines
//   text-rows            TwoChoiceText on the text rows
//   text-menu            SelectMenuItem over five items, numbered, titled
//   text-input           GetInputString 1-20 on the text rows
//   text-amount          GetInputAmount "IRR", 0 decimals, 1-12 digits, grouped
//   modem-settings       ModemSettingsMenu; RESULT its result and the stored values
//   hardware-check       ReadPosCapability, CheckHardwareAtStart
//   fatal-error          DispFatalError (never returns: the test ends it)
#include <stdlib.h>
#include <string.h>

#include <string>

#include "FieldEntryScreens.h"
#include "InfoQuestionScreens.h"
#include "LatinMessages.h"
#include "MultiTapEditors.h"
#include "OlderSettingsScreens.h"
#include "ParamRecords.h"
#include "PosParam.h"
#include "TextLines.h"
#include "TextMenus.h"
#include "TextRowScreens.h"
#include "TranObj.h"
#include "keypad.h"
#include "kit_driver.h"
#include "mag.h"

namespace {

int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
  return i < args.size() ? atoi(args[i].c_str()) : fallback;
}

// A screen that only draws: the key that dismissed it.
KitScreenResult Shown() { return {kbGetKeyMs(60000), ""}; }

KitScreenResult TerminalInfo(const std::vector<std::string>&) {
  UiShowTerminalInfo("اطلاعات پایانه", "مشخصات پایانه", "12345678", "000000123456789", "6000230000", "0023");
  return Shown();
}

KitScreenResult Lines(const std::vector<std::string>&) {
  UiShowLines("پیغام", "خط اول پیام", "خط دوم پیام");
  return Shown();
}

KitScreenResult AnotherItem(const std::vector<std::string>&) {
  return {UiAskAnotherItem("فروش کالا", "2", "1025", "150,000"), ""};
}

KitScreenResult FuelBalance(const std::vector<std::string>& a) {
  return {UiShowFuelBalance("1,200,000", "900,000", "300,000", IntArg(a, 0, 0)), ""};
}

KitScreenResult BillInput(const std::vector<std::string>&) {
  return {UiAskBillInput("پرداخت قبض", nullptr, nullptr), ""};
}

KitScreenResult VoucherKind(const std::vector<std::string>&) {
  strcpy(g_TranObj.szProductName, "ایرانسل 10000");
  return {UiSelectVoucherKind("خرید شارژ", nullptr, nullptr), ""};
}

KitScreenResult FuelCard(const std::vector<std::string>&) {
  magOpen();
  int r = UiWaitNewFuelCard("سوخت", nullptr, nullptr);
  magClose();
  return {r, ""};
}

KitScreenResult ConfirmKey(const std::vector<std::string>& a) { return {WaitConfirmKey(20, IntArg(a, 0, 1)), ""}; }

KitScreenResult MaskedInput(const std::vector<std::string>&) {
  char buffer[9] = {0};
  int code = UiGetMaskedInput("رمز", "رمز را وارد کنید", nullptr, 4, 8, buffer);
  KitScreenResult r{code, "length " + std::to_string(strlen(buffer))};
  explicit_bzero(buffer, sizeof buffer);
  return r;
}

KitScreenResult InputMode(const std::vector<std::string>& a) {
  char buffer[13] = {0};
  int code = UiGetInputMode("شناسه", "شناسه را وارد کنید", nullptr, nullptr, 1, 12, IntArg(a, 0, 7), buffer);
  return {code, buffer};
}

KitScreenResult DateDashed(const std::vector<std::string>&) {
  char buffer[7] = {0};
  int code = UiGetDateDashed("تاریخ", "تاریخ را وارد کنید", 6, 6, buffer);
  return {code, buffer};
}

KitScreenResult Alpha(const std::vector<std::string>&) {
  char buffer[17] = {0};
  int code = UiGetAlphaNum("نام", "نام را وارد کنید", buffer, 16);
  return {code, buffer};
}

KitScreenResult Farsi(const std::vector<std::string>&) {
  char buffer[33] = {0};
  int code = UiGetFarsiText("نام", "نام را وارد کنید", buffer, 32);
  return {code, buffer};
}

KitScreenResult Time(const std::vector<std::string>&) {
  char digits[5] = {0}, hour[3] = {0}, minute[3] = {0};
  int code = UiGetTime(digits, "از ساعت", hour, minute);
  return {code, code == 1 ? std::string(hour) + ":" + minute : std::string(digits)};
}

KitScreenResult NumberLine(const std::vector<std::string>&) { return {InputNumberLine(), ""}; }

KitScreenResult LatinMessage(const std::vector<std::string>& a) {
  return {UiShowMessageLatin(IntArg(a, 0, 3), "DEBUG", "LINE ONE", "LINE TWO", 30000), ""};
}

KitScreenResult LatinLines(const std::vector<std::string>&) {
  UiShowLatinLines("TERMINAL", "PLEASE WAIT");
  return Shown();
}

KitScreenResult TextRows(const std::vector<std::string>&) {
  return {TwoChoiceText("انتخاب", 1, "نوع ارتباط", "", "1-GPRS", "2-LAN", 30), ""};
}

KitScreenResult TextMenu(const std::vector<std::string>&) {
  MenuItem items[6];
  memset(items, 0, sizeof items);
  const char* texts[5] = {"SALE", "BALANCE", "BILL PAYMENT", "REPORTS", "SETTINGS"};
  for (int i = 0; i < 5; i++) {
    items[i].bEnabled = 1;
    strcpy(items[i].szText, texts[i]);
  }
  return {SelectMenuItem("MAIN MENU", items, MENU_NUMBERED, 60), ""};
}

KitScreenResult TextInput(const std::vector<std::string>&) {
  char text[21] = {0};
  DispTitle(1, "ENTER NUMBER");
  int code = GetInputString(0, 1, 20, text, 60, 0);
  return {code, text};
}

KitScreenResult TextAmount(const std::vector<std::string>&) {
  char out[13] = {0};
  DispTitle(1, "AMOUNT");
  int code = GetInputAmount("IRR", 0, 1, 12, out, 60, 0x80);
  return {code, out};
}

KitScreenResult ModemSettings(const std::vector<std::string>&) {
  int code = ModemSettingsMenu();
  return {code,
          std::string(stPosParam.szTelNo) + " " + stPosParam.szTpdu + " " + std::to_string(stPosParam.nModemSpeed)};
}

KitScreenResult HardwareCheck(const std::vector<std::string>&) {
  ReadPosCapability();
  CheckHardwareAtStart();
  return {0, ""};
}

KitScreenResult FatalError(const std::vector<std::string>&) { DispFatalError("Sale.cpp", 120); }

}  // namespace

KIT_SCREEN("terminal-info", TerminalInfo);
KIT_SCREEN("lines", Lines);
KIT_SCREEN("another-item", AnotherItem);
KIT_SCREEN("fuel-balance", FuelBalance);
KIT_SCREEN("bill-input", BillInput);
KIT_SCREEN("voucher-kind", VoucherKind);
KIT_SCREEN("fuel-card", FuelCard);
KIT_SCREEN("confirm-key", ConfirmKey);
KIT_SCREEN("masked-input", MaskedInput);
KIT_SCREEN("input-mode", InputMode);
KIT_SCREEN("date-dashed", DateDashed);
KIT_SCREEN("alpha", Alpha);
KIT_SCREEN("farsi", Farsi);
KIT_SCREEN("time", Time);
KIT_SCREEN("number-line", NumberLine);
KIT_SCREEN("latin-message", LatinMessage);
KIT_SCREEN("latin-lines", LatinLines);
KIT_SCREEN("text-rows", TextRows);
KIT_SCREEN("text-menu", TextMenu);
KIT_SCREEN("text-input", TextInput);
KIT_SCREEN("text-amount", TextAmount);
KIT_SCREEN("modem-settings", ModemSettings);
KIT_SCREEN("hardware-check", HardwareCheck);
KIT_SCREEN("fatal-error", FatalError);
