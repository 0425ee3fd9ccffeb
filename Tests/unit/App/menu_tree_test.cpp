// The picture menus in process, with real keys and real touches through tslib:
// which picture each menu shows, what each key and touch area chooses, the
// nested menus Back and the page keys open, the 10 s windows that other keys
// restart, and deleting all transactions over real record files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "ExitMenu.h"
#include "MenuTree.h"
#include "OptionMenus.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "Settings.h"
#include "ShebaMenu.h"
#include "Touch.h"
#include "TranObj.h"
#include "config.h"
#include "menu_steps.h"
#include "sys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Compared as whole strings with the file names in the published frame, so a path must be spelled
// exactly as the menu code passes it to the drawing, with the same case and the leading
// "../images/".
const std::string kMain = "../images/mainmenu.png", kManager = "../images/ManagerMenu.png",
                  kManager2 = "../images/ManagerMenu2.png", kMerchant = "../images/MerchantMenu.png",
                  kMerchant2 = "../images/MerchantMenu2.png", kMerchant3 = "../images/MerchantMenu3.png",
                  kConfig = "../images/ConfigMenu.png", kReport = "../images/ReportMenu.png",
                  kReport2 = "../images/ReportMenu2.png", kReport3 = "../images/ReportMenu3.png",
                  kReceiptMenu = "../images/Receiptmenu.png", kReceipt1 = "../images/Receipt1Setting.png",
                  kSsl = "../images/sslmenu.png", kSetting = "../images/Settingmenu.png",
                  kOperator = "../images/mnu_Operator.png", kVoucherAmount = "../images/Amount_Voucher.png",
                  kExit = "../images/Exit.png", kKeySound = "../images/Keyboard_Sound.png",
                  kSheba = "../images/Account_Menu.png", kUserPassword = "../images/GetPass_Merchant.png",
                  kServiceCode = "../images/GetPass_Manager.png", kUnsupported = "../images/icon_error.png",
                  kConfirmed = "../images/Msg_Trans_ok.png", kWrongCode = "../images/Error_Password.png",
                  kDeleteAll = "../images/Confirm_DeleteAll.png",
                  kDeleteReversal = "../images/Confirm_Delete_Reversal.png";

// One run of a menu through RunMenu. The steps must bring the menu to its end, with any menu
// opened inside it, because RunMenu joins the screen's thread after the last step.
struct MenuCase {
  const char* name;
  std::function<int()> menu;
  // The first picture, waited for before any step is sent, so a key is not lost to a menu that is
  // still starting.
  std::string picture;
  std::vector<MenuStep> steps;
  // What the outer menu returns, not the one opened from it. A quoted value is a character code:
  // '2' is 50 and means the item of key 2 was run, while a plain 2 is a number the menu itself
  // gives, as ReceiptMenu5390 does for its second line.
  int result;
};

// These menus take arguments, while MenuCase holds a function without any; the wrappers fix the
// arguments at 1.
int Ssl1() { return SslMenu(1); }
int Receipt11() { return Receipt1Setting5390(1, 1); }
int KeySound1() { return KeyboardSoundScreen(1); }

TEST(MenuTree, keys_and_touches_choose_what_each_menu_lists) {
  ScreenHome home(4);
  // A step with an empty picture pauses for 80 ms and goes on, which suits keys that change
  // nothing or end the menu. After an item some menus return and others draw themselves again, and
  // the number of Esc steps follows that: "merchant 1" needs one Esc, for the report page, and
  // returns '1', while "manager 1" needs a second one for the manager page and returns 0.
  const MenuCase cases[] = {
      // Main menu: keys, the four touch areas, and touches on borders or gaps.
      {"main 1", MainMenu, kMain, {{"key 1", ""}}, 1},
      {"main enter", MainMenu, kMain, {{"key enter", ""}}, 1},
      {"main 7", MainMenu, kMain, {{"key 7", ""}}, 0},
      {"main unlisted, esc", MainMenu, kMain, {{"key 5", ""}, {"key 0", ""}, {"key esc", ""}}, 0},
      {"main 2: merchant password", MainMenu, kMain, {{"key 2", kUserPassword}, {"key esc", ""}}, '2'},
      {"main 3: service code", MainMenu, kMain, {{"key 3", kServiceCode}, {"key esc", ""}}, '3'},
      {"main 4: exit menu", MainMenu, kMain, {{"key 4", kExit}, {"key esc", ""}}, '4'},
      {"main touch merchant", MainMenu, kMain, {{"touch 85 60", kUserPassword}, {"key esc", ""}}, 0},
      {"main touch support", MainMenu, kMain, {{"touch 250 175", kServiceCode}, {"key esc", ""}}, 0},
      {"main touch exit", MainMenu, kMain, {{"touch 85 175", kExit}, {"key esc", ""}}, 0},
      {"main touch on the border", MainMenu, kMain, {{"touch 170 60", ""}, {"key 1", ""}}, 1},
      {"main touch in the gap", MainMenu, kMain, {{"touch 100 125", ""}, {"key 1", ""}}, 1},
      // Manager pages.
      {"manager esc", ManagerMenu, kManager, {{"key 9", ""}, {"key esc", ""}}, 0},
      {"manager 1: settings page, esc redraws",
       ManagerMenu,
       kManager,
       {{"key 1", kSetting}, {"key esc", kManager}, {"key esc", ""}},
       0},
      {"manager down: page 2", ManagerMenu, kManager, {{"key down", kManager2}, {"key esc", ""}}, 3},
      {"manager back: main menu", ManagerMenu, kManager, {{"key back", kMain}, {"key esc", ""}}, 8},
      {"manager2 up: page 1", ManagerMenu2, kManager2, {{"key up", kManager}, {"key esc", ""}}, 0},
      {"manager2 6: no to delete all", ManagerMenu2, kManager2, {{"key 6", kDeleteAll}, {"key esc", ""}}, '6'},
      {"manager2 7: no reversal queued", ManagerMenu2, kManager2, {{"key 7", "../images/Error_Found.png"}}, '7'},
      // Merchant pages.
      {"merchant esc", MerchantMenu, kMerchant, {{"key 5", ""}, {"key esc", ""}}, 0},
      {"merchant down: page 2", MerchantMenu, kMerchant, {{"key down", kMerchant2}, {"key esc", ""}}, 3},
      {"merchant back: main", MerchantMenu, kMerchant, {{"key back", kMain}, {"key esc", ""}}, 8},
      {"merchant 1: reports", MerchantMenu, kMerchant, {{"key 1", kReport}, {"key esc", ""}}, '1'},
      {"merchant 3: key sound", MerchantMenu, kMerchant, {{"key 3", kKeySound}, {"key esc", ""}}, '3'},
      {"merchant 4: configuration", MerchantMenu, kMerchant, {{"key 4", kConfig}, {"key esc", ""}}, '4'},
      {"merchant2 5: not available, redraw",
       MerchantMenu2,
       kMerchant2,
       {{"key 5", kUnsupported}, {"key esc", kMerchant2}, {"key esc", ""}},
       0},
      {"merchant2 down: page 3", MerchantMenu2, kMerchant2, {{"key down", kMerchant3}, {"key esc", ""}}, 0},
      {"merchant2 up: page 1", MerchantMenu2, kMerchant2, {{"key up", kMerchant}, {"key esc", ""}}, 0},
      {"merchant3 9: sheba", MerchantMenu3, kMerchant3, {{"key 9", kSheba}, {"key esc", ""}}, 0},
      {"merchant3 up: page 2", MerchantMenu3, kMerchant3, {{"key up", kMerchant2}, {"key esc", ""}}, 0},
      {"config 1: not available, redraw",
       ConfigMenu,
       kConfig,
       {{"key 1", kUnsupported}, {"key esc", kConfig}, {"key esc", ""}},
       0},
      {"config 2: receipts", ConfigMenu, kConfig, {{"key 2", kReceiptMenu}, {"key esc", ""}}, '2'},
      {"config back: merchant", ConfigMenu, kConfig, {{"key back", kMerchant}, {"key esc", ""}}, 8},
      // Report pages.
      {"report down: page 2", ReportMenu, kReport, {{"key down", kReport2}, {"key esc", ""}}, 3},
      {"report back: merchant", ReportMenu, kReport, {{"key back", kMerchant}, {"key esc", ""}}, 8},
      {"report2 8: not available", ReportMenu2, kReport2, {{"key 8", kUnsupported}, {"key esc", ""}}, '8'},
      {"report2 up: page 1", ReportMenu2, kReport2, {{"key up", kReport}, {"key esc", ""}}, 2},
      {"report2 down: page 3", ReportMenu2, kReport2, {{"key down", kReport3}, {"key esc", ""}}, 3},
      {"report3 up: page 2", ReportMenu3, kReport3, {{"key up", kReport2}, {"key esc", ""}}, 2},
      {"report3 esc", ReportMenu3, kReport3, {{"key 1", ""}, {"key esc", ""}}, 0},
      // Receipt menu and toggles.
      {"receipt menu 1", ReceiptMenu5390, kReceiptMenu, {{"key 1", ""}}, 1},
      {"receipt menu enter", ReceiptMenu5390, kReceiptMenu, {{"key enter", ""}}, 1},
      {"receipt menu 2", ReceiptMenu5390, kReceiptMenu, {{"key 2", ""}}, 2},
      {"receipt menu 3", ReceiptMenu5390, kReceiptMenu, {{"key 3", ""}}, 3},
      {"receipt menu esc", ReceiptMenu5390, kReceiptMenu, {{"key esc", ""}}, 22},
      {"receipt menu back", ReceiptMenu5390, kReceiptMenu, {{"key back", kMerchant}, {"key esc", ""}}, 8},
      {"ssl up", Ssl1, kSsl, {{"key up", kConfirmed}, {"key enter", ""}}, 1},
      {"ssl down", Ssl1, kSsl, {{"key down", kConfirmed}, {"key enter", ""}}, 2},
      {"ssl esc", Ssl1, kSsl, {{"key 1", ""}, {"key esc", ""}}, 22},
      {"ssl back: manager", Ssl1, kSsl, {{"key back", kManager}, {"key esc", ""}}, 8},
      {"receipt toggle up", Receipt11, kReceipt1, {{"key up", kConfirmed}, {"key enter", ""}}, 1},
      {"receipt toggle down", Receipt11, kReceipt1, {{"key down", kConfirmed}, {"key enter", ""}}, 2},
      {"receipt toggle enter", Receipt11, kReceipt1, {{"key enter", ""}}, 4},
      {"receipt toggle esc", Receipt11, kReceipt1, {{"key esc", ""}}, 3},
      {"receipt toggle back", Receipt11, kReceipt1, {{"key back", kMerchant}, {"key esc", ""}}, 8},
      {"key sound up", KeySound1, kKeySound, {{"key up", kConfirmed}, {"key enter", ""}}, 1},
      {"key sound down", KeySound1, kKeySound, {{"key down", kConfirmed}, {"key enter", ""}}, 2},
      {"key sound esc", KeySound1, kKeySound, {{"key esc", ""}}, 22},
      {"key sound back", KeySound1, kKeySound, {{"key back", kMerchant}, {"key esc", ""}}, 22},
      // Option menus.
      {"setting 1", SettingMenu, kSetting, {{"key 1", ""}}, 1},
      {"setting enter", SettingMenu, kSetting, {{"key enter", ""}}, 1},
      {"setting 2", SettingMenu, kSetting, {{"key 2", ""}}, 2},
      {"setting 3", SettingMenu, kSetting, {{"key 3", ""}}, 3},
      {"setting esc", SettingMenu, kSetting, {{"key 4", ""}, {"key esc", ""}}, 22},
      {"operator 4", OperatorMenu, kOperator, {{"key 4", ""}}, 4},
      {"operator enter", OperatorMenu, kOperator, {{"key enter", ""}}, 1},
      {"operator esc", OperatorMenu, kOperator, {{"key 5", ""}, {"key esc", ""}}, 22},
      {"operator upper left", OperatorMenu, kOperator, {{"touch 100 60", ""}}, 1},
      {"operator upper right", OperatorMenu, kOperator, {{"touch 200 60", ""}}, 2},
      {"operator lower left", OperatorMenu, kOperator, {{"touch 85 175", ""}}, 3},
      {"operator lower right", OperatorMenu, kOperator, {{"touch 250 175", ""}}, 4},
      {"operator border, then 3", OperatorMenu, kOperator, {{"touch 170 60", ""}, {"key 3", ""}}, 3},
      {"operator gap, then 2", OperatorMenu, kOperator, {{"touch 100 125", ""}, {"key 2", ""}}, 2},
      {"voucher amount 5", VoucherAmountMenu, kVoucherAmount, {{"key 5", ""}}, 5},
      {"voucher amount 1", VoucherAmountMenu, kVoucherAmount, {{"key 1", ""}}, 1},
      {"voucher amount ignores enter", VoucherAmountMenu, kVoucherAmount, {{"key enter", ""}, {"key esc", ""}}, 22},
      // Exit menu (its two choices end the process: end-to-end tests).
      {"exit esc", ExitMenu, kExit, {{"key 3", ""}, {"key esc", ""}}, 0},
      {"exit touch between the halves", ExitMenu, kExit, {{"touch 155 150", ""}, {"key esc", ""}}, 0},
      {"exit back: main", ExitMenu, kExit, {{"key back", kMain}, {"key esc", ""}}, 8},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A wrong picture is reported inside RunMenu without stopping the run, so one case can fail
    // there and here as well; SCOPED_TRACE names it in both places.
    EXPECT_EQ(RunMenu(c.menu, c.picture, c.steps), c.result);
  }
  // The touch menus leave no framebuffer object open.
  EXPECT_EQ(gFbDevice.fd, -1);
}

// Each menu runs twice, once with no key at all and once with a key it does not list, sent 6 s
// after the start. The window begins again at that key, so the second run must last about 6 + 10 =
// 16 s instead of 10 s.
TEST(MenuTree, ten_seconds_without_a_listed_key_end_a_menu_and_other_keys_restart_the_window) {
  ScreenHome home(25);
  struct Case {
    const char* name;
    std::function<int()> menu;
    // The value for a timeout differs by menu: 254 for the pages that lead to other menus, the
    // exit menu and the account menu, and -2 for the toggles and option menus. A new menu needs
    // the value its own code returns.
    int result;
  } cases[] = {
      {"main", MainMenu, 254},
      {"manager", ManagerMenu, 254},
      {"manager2", ManagerMenu2, 254},
      {"merchant", MerchantMenu, 254},
      {"merchant2", MerchantMenu2, 254},
      {"merchant3", MerchantMenu3, 254},
      {"config", ConfigMenu, 254},
      {"report", ReportMenu, 254},
      {"report2", ReportMenu2, 254},
      {"report3", ReportMenu3, 254},
      {"receipt menu", ReceiptMenu5390, 254},
      {"exit", ExitMenu, 254},
      {"sheba", ShebaMenu, 254},
      {"ssl", Ssl1, -2},
      {"receipt toggle", Receipt11, -2},
      {"key sound", KeySound1, -2},
      {"setting", SettingMenu, -2},
      {"operator", OperatorMenu, -2},
      {"voucher amount", VoucherAmountMenu, -2},
  };
  for (const Case& c : cases) {
    for (bool restart : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (restart ? ", a key at 6 s" : ""));
      // No menu here is expected to return 1000, so a result that was never set cannot pass for a
      // timeout.
      int result = 1000;
      // Taken before the thread starts, so the time measured also covers starting and drawing; the
      // upper limits leave 4 s for that. The clock is read from sysGetTimerCount and not from the
      // system, and the unsigned subtraction stays right if the counter wraps round to 0.
      uint32_t start = sysGetTimerCount();
      ScreenThread t([&] { result = c.menu(); });
      // The menu must be up before the key is sent, or the key would not fall inside its window.
      t.WaitShown();
      if (restart) {
        while (sysGetTimerCount() - start < 6000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // '0' is listed by none of them.
        pc::control_dispatch("key 0");
      }
      t.Join();
      // Read after the join, when the menu has really returned.
      uint32_t took = sysGetTimerCount() - start;
      EXPECT_EQ(result, c.result);
      // The lower limit is what proves the restart: a menu that ignored the key at 6 s would end
      // soon after 10000, below 16000. The upper limit catches a window that is longer than 10 s
      // or is started once more.
      EXPECT_GT(took, restart ? 16000u : 10000u);
      EXPECT_LT(took, restart ? 20000u : 14000u);
    }
  }
}

// A record of type 1 approved, as the online procedure stores it.
TranObj ApprovedRecord(int trace) {
  TranObj t;
  // Zeroes the whole record first, so fields not set below are empty. The result code relies on it
  // too: memcpy brings its two characters without a terminator.
  memset(&t, 0, sizeof t);
  t.TransType = TRANS_PURCHASE;
  memcpy(t.szResultCode, "00", 2);
  t.bRespRecv = 1;
  strcpy(t.IsoFields.szMsgCode, "0210");
  // Twelve digits padded with zeros on the left, here 120000.
  strcpy(t.IsoFields.szAmount, "000000120000");
  // Six digits, padded and cut to the field's width: trace 7 gives "000007", and 1000007 would
  // give the same.
  snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%06d", trace % 1000000);
  strcpy(t.IsoFields.szLocalTime, "101530");
  strcpy(t.IsoFields.szLocalDate, "0902");
  // The same day as szLocalDate, this time with its year; keep the two in step when changing
  // either.
  strcpy(t.szTranDate, "20240902");
  return t;
}

size_t Printouts() {
  // Iterating over a directory that does not exist would throw, and there is none until something
  // has been printed. The path is relative to the working directory.
  if (!fs::exists("../printer")) return 0;
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("../printer"))
    if (e.path().extension() == ".png") ++n;
  return n;
}

// Plays item 6 of the second manager page with three answers. Each case fills the four record
// files and sets the shift anew, so the cases do not depend on what the one before deleted.
TEST(MenuTree, delete_all_closes_the_day_then_empties_every_record_file) {
  ScreenHome home(4);
  // The closing summary is drawn on this canvas, so it is set up before the first case that
  // prints.
  InitPrintCanvas();
  struct Case {
    const char* name;
    const char* shifts;
    // Played after the "key 6" step that the call below puts in front, so the list starts at the
    // answer to the first question.
    std::vector<MenuStep> steps;
    // Whether the record files must end up empty and the shift number go back to 1.
    bool deleted;
    // New PNG files this case must add. Deleting prints the summary when shifts are off; with
    // shifts on it prints nothing.
    size_t printouts;
  } cases[] = {
      // Yes (the right button), then yes to the reversal's own question.
      {"shifts off: the summary first",
       "0",
       {{"touch 227 168", kDeleteReversal}, {"touch 227 168", kManager2}, {"key esc", ""}},
       true,
       1},
      {"shifts on: nothing printed",
       "1",
       {{"touch 227 168", kDeleteReversal}, {"touch 227 168", kManager2}, {"key esc", ""}},
       true,
       0},
      {"no: nothing happens", "0", {{"touch 75 168", kManager2}, {"key esc", ""}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal_Init();
    for (int n : {JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE, JOURNAL_LASTTKT, JOURNAL_REVERSAL}) {
      // Clearing before the insert makes the count exactly 1 whatever was there, so 0 afterwards
      // proves the deletion and 1 proves that "no" left the file alone.
      Journal_Clear(n);
      // The trace number depends on the file, so the four records can be told apart.
      TranObj t = ApprovedRecord(7 + n);
      // An assertion that stops the test: without its record a file would be empty from the start,
      // and the check for 0 would prove nothing.
      ASSERT_EQ(Journal_Insert(n, &t), 1);
    }
    PutCfgData("SHIFT.STATUS", c.shifts, 1);
    // Starts at 4 so that both outcomes can be seen: deleting sets the shift to 1, and refusing
    // keeps 4.
    PutCfgData("SHIFT.NO", "4", 1);
    // Printouts of earlier cases stay in the directory, so the number added is compared and not
    // the total.
    size_t before = Printouts();
    // ManagerMenu2 returns after the item; the steps' last Esc ends the page 1 it
    // does not open, so run the item inside a loop of the page.
    int result = RunMenu(
        [] {
          // The first call returns '6' once the item is done, whatever the answer was. The second
          // call draws the page again, which is the picture the steps wait for before their last
          // Esc. Any other first result goes straight back and fails the check for 0.
          int r = ManagerMenu2();
          if (r == '6') r = ManagerMenu2();
          return r;
        },
        kManager2,
        [&] {
          // Opens the question common to all cases, then adds the case's own answers behind it.
          std::vector<MenuStep> s = {{"key 6", kDeleteAll}};
          s.insert(s.end(), c.steps.begin(), c.steps.end());
          return s;
        }());
    // From the Esc that ends the second call of the page.
    EXPECT_EQ(result, 0);
    for (int n : {JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE, JOURNAL_LASTTKT, JOURNAL_REVERSAL})
      EXPECT_EQ(Journal_GetCount(n), c.deleted ? 0 : 1) << n;
    // The shift number goes back to 1 after a deletion even when shifts are switched off.
    EXPECT_EQ(GetShiftNo(), c.deleted ? 1 : 4);
    EXPECT_EQ(Printouts() - before, c.printouts);
  }
}

}  // namespace
