// Kit screens of the menu tree, the settings screens, the option menus, the
// Sheba pages and the exit menu, run as the program runs them (master keys
// loaded, transaction record cleared). RESULT is the screen's result; the
// settings that return nothing give 0.
//   main-menu | manager-menu | manager-menu2 | support-menu | merchant-menu-entry
//   merchant-menu | merchant-menu2 | merchant-menu3 | config-menu | report-menu
//   report-menu2 | report-menu3 | receipt-config-menu | receipt-menu
//   first-receipt | ssl-menu STATE | receipt-toggle STATE KIND
//   ssl-setting | second-print | second-print-bill | key-sound | key-sound-screen STATE
//   change-password | reset-password | host-ip | host-port
//   setting-menu | operator-menu | voucher-amount-menu
//   sheba-menu [inject] | sheba-menu2     inject: key injection first (working keys for SetSheba)
//   exit-menu
// key-sound also hands back the keypad driver's record: "beep FREQ DURATION P1 P2".
#include <stdio.h>
#include <stdlib.h>

#include "ExitMenu.h"
#include "MasterKeys.h"
#include "MenuTree.h"
#include "OptionMenus.h"
#include "Settings.h"
#include "ShebaMenu.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "keypad.h"
#include "kit_driver.h"

namespace {

int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
  return i < args.size() ? atoi(args[i].c_str()) : fallback;
}

void Prepare() {
  LoadMasterKeys();
  ClearTranObjects();
}

template <int (*Fn)(void)>
KitScreenResult Plain(const std::vector<std::string>&) {
  Prepare();
  return {Fn(), ""};
}

template <void (*Fn)(void)>
KitScreenResult NoResult(const std::vector<std::string>&) {
  Prepare();
  Fn();
  return {0, ""};
}

KitScreenResult Ssl(const std::vector<std::string>& a) {
  Prepare();
  return {SslMenu(IntArg(a, 0, 1)), ""};
}

KitScreenResult ReceiptToggle(const std::vector<std::string>& a) {
  Prepare();
  return {Receipt1Setting5390(IntArg(a, 0, 1), IntArg(a, 1, 1)), ""};
}

KitScreenResult KeySoundScreen(const std::vector<std::string>& a) {
  Prepare();
  return {KeyboardSoundScreen(IntArg(a, 0, 1)), ""};
}

KitScreenResult KeySound(const std::vector<std::string>&) {
  Prepare();
  KeyboardSoundSetting();
  KbdSetting s;
  sys_kbd_get(&s);
  char text[64];
  snprintf(text, sizeof text, "%d %u %u %d %d", s.beep, s.frequency, s.duration, s.param1, s.param2);
  return {0, text};
}

KitScreenResult Sheba(const std::vector<std::string>& a) {
  Prepare();
  if (!a.empty() && a[0] == "inject" && KeyInjection() == 0) return {-100, "key injection failed"};
  ResetTranObj();
  return {ShebaMenu(), ""};
}

}  // namespace

KIT_SCREEN("main-menu", Plain<MainMenu>);
KIT_SCREEN("manager-menu", Plain<ManagerMenu>);
KIT_SCREEN("manager-menu2", Plain<ManagerMenu2>);
KIT_SCREEN("support-menu", Plain<SupportMenu>);
KIT_SCREEN("merchant-menu-entry", Plain<MerchantMenuEntry>);
KIT_SCREEN("merchant-menu", Plain<MerchantMenu>);
KIT_SCREEN("merchant-menu2", Plain<MerchantMenu2>);
KIT_SCREEN("merchant-menu3", Plain<MerchantMenu3>);
KIT_SCREEN("config-menu", Plain<ConfigMenu>);
KIT_SCREEN("report-menu", Plain<ReportMenu>);
KIT_SCREEN("report-menu2", Plain<ReportMenu2>);
KIT_SCREEN("report-menu3", Plain<ReportMenu3>);
KIT_SCREEN("receipt-config-menu", Plain<ReceiptConfigMenu>);
KIT_SCREEN("receipt-menu", Plain<ReceiptMenu5390>);
KIT_SCREEN("first-receipt", Plain<FirstReceiptSetting>);
KIT_SCREEN("ssl-menu", Ssl);
KIT_SCREEN("receipt-toggle", ReceiptToggle);
KIT_SCREEN("ssl-setting", Plain<SslSetting>);
KIT_SCREEN("second-print", Plain<SecondPrintSetting>);
KIT_SCREEN("second-print-bill", Plain<SecondPrintBillSetting>);
KIT_SCREEN("key-sound", KeySound);
KIT_SCREEN("key-sound-screen", KeySoundScreen);
KIT_SCREEN("change-password", NoResult<ChangeUserPassword>);
KIT_SCREEN("reset-password", Plain<ResetUserPassword>);
KIT_SCREEN("host-ip", NoResult<EditZorvaTmsHostIp>);
KIT_SCREEN("host-port", NoResult<EditZorvaTmsHostPort>);
KIT_SCREEN("setting-menu", Plain<SettingMenu>);
KIT_SCREEN("operator-menu", Plain<OperatorMenu>);
KIT_SCREEN("voucher-amount-menu", Plain<VoucherAmountMenu>);
KIT_SCREEN("sheba-menu", Sheba);
KIT_SCREEN("sheba-menu2", Plain<ShebaMenu2>);
KIT_SCREEN("exit-menu", Plain<ExitMenu>);
