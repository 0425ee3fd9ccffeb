// Settings screens: user password (change and reset), secure connection, second
// receipts, key sound, and the address and port of the host. Every value is
// written with its own length and no terminating zero; passwords are wiped from
// the buffers once stored.
#include "Settings.h"

#include <openssl/crypto.h>
#include <stdint.h>
#include <string.h>
#include <strings.h>

#include "Connection.h"
#include "InputScreens.h"
#include "KeyboardBeep.h"
#include "MenuTree.h"
#include "MessageScreens.h"
#include "PasswordChecks.h"
#include "QELUIDisplay.h"
#include "VisualText.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define USER_PASSWORD_KEY "TERMINAL.PASSWORDS.USER"
#define PASSWORD_LEN 4
#define PASSWORD_CHANGED_MS 3000
#define SETTING_ERROR_MS 1000
#define TOGGLE_CONFIRM_MS 2000

#define Bmp_Display_Keyboard_Sound "../images/Keyboard_Sound.png"
#define Bmp_Display_IP_Menu "../images/IPmenu.png"
#define Bmp_Display_Port_Menu "../images/Portmenu.png"
#define Bmp_Display_Marker "../images/AP.png"

// Stores password (PASSWORD_LEN characters) as the user password, then says
// whether the store took it: kind 21, or kind 31 with the old password kept.
static int StoreUserPassword(const char* password) {
  int stored = PutCfgData(USER_PASSWORD_KEY, password, PASSWORD_LEN);
  if (stored == 0)
    UiShowMessage(MSG_CHANGE_PASS_OK, NULL, NULL, NULL, PASSWORD_CHANGED_MS);
  else
    UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, SETTING_ERROR_MS);
  return stored;
}

int ResetUserPassword(void) {
  char password[16];
  memset(password, 0, sizeof password);
  GetCfgData(DEFAULT_PASSWORD_KEY, password, sizeof password);
  int result;
  if (strlen(password) != PASSWORD_LEN) {
    // Without its provisioned default the reset would lock the merchant out.
    UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, SETTING_ERROR_MS);
    result = -1;
  } else {
    result = StoreUserPassword(password);
  }
  OPENSSL_cleanse(password, sizeof password);
  return result;
}

void ChangeUserPassword(void) {
  char password[13];
  memset(password, 0, sizeof password);
  EntryResult entry = UiGetPassword(NULL, NULL, NULL, PASSWORD_LEN, PASSWORD_LEN, password, 3);
  if (entry != ENTRY_OK || strlen(password) != PASSWORD_LEN)
    UiShowMessage(MSG_ERROR_GENERAL, NULL, NULL, NULL, SETTING_ERROR_MS);
  else
    StoreUserPassword(password);
  OPENSSL_cleanse(password, sizeof password);
}

int SslSetting(void) {
  int state = IsHostSslOn() ? 1 : 2;
  lcdCls();
  int result = SslMenu(state);
  if (result == 1)
    PutCfgData("ACQS._1.HOST.ETH._1.SSL", "Y", 1);
  else if (result == 2)
    PutCfgData("ACQS._1.HOST.ETH._1.SSL", "N", 1);
  return result;
}

// The receipt toggle of kind over key: "1" on, "0" off, until a result that is
// neither.
static int ReceiptToggle(const char* key, int kind) {
  char value[10];
  memset(value, 0, sizeof value);
  GetCfgData(key, value, 2);
  int state = value[0] == '1' ? 1 : 2;
  for (;;) {
    lcdCls();
    int result = Receipt1Setting5390(state, kind);
    if (result == 1) {
      PutCfgData(key, "1", 1);
    } else if (result == 2) {
      PutCfgData(key, "0", 1);
    } else {
      return result;
    }
    state = result;
  }
}

int SecondPrintSetting(void) { return ReceiptToggle("TERMINAL.SECONDPRINT", 2); }

int SecondPrintBillSetting(void) { return ReceiptToggle("TERMINAL.SECONDPRINTBILL", 3); }

int KeyboardSoundScreen(int state) {
  static const int keys[] = {KEY_UP, KEY_DOWN, KEY_BACK, KEY_ESC};
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    DispPicture(0, 0, 320, 216, Bmp_Display_Keyboard_Sound);
    if (state == 1) {
      DispText(10, 2, 300, 40, 1, ToVisualText("صدای صفحه کلید: فعال"), 1, 0);
      DispPicture(225, 90, 20, 20, Bmp_Display_Marker);
    } else {
      DispText(10, 2, 300, 40, 1, ToVisualText("صدای صفحه کلید : غیرفعال"), 1, 0);
      DispPicture(225, 132, 20, 20, Bmp_Display_Marker);
    }
    kbFlush();
    DispFlip();
  }
  switch (MenuWaitKey(keys, (int)(sizeof keys / sizeof keys[0]))) {
    case KEY_UP: UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, TOGGLE_CONFIRM_MS); return 1;
    case KEY_DOWN: UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, TOGGLE_CONFIRM_MS); return 2;
    case KEY_BACK: MerchantMenu(); return 22;
    case KEY_ESC: return 22;
    default: return TOGGLE_TIMED_OUT;
  }
}

void KeyboardSoundSetting(void) {
  char value[4];
  memset(value, 0, sizeof value);
  GetCfgData("TERMINAL.BEEPKEYBOARD", value, 2);
  int state = value[0] == '1' ? 1 : 2;
  lcdCls();
  int result = KeyboardSoundScreen(state);
  // The driver's record is read after the screen: a key-sound change made in a
  // merchant menu opened from it (Back) is already in the driver and must stay.
  KbdSetting setting;
  ReadKeyBeepRecord(&setting);
  if (result == 1) {
    PutCfgData("TERMINAL.BEEPKEYBOARD", "1", 1);
    setting.beep = 1;
  } else if (result == 2) {
    PutCfgData("TERMINAL.BEEPKEYBOARD", "0", 1);
    setting.beep = 0;
  }
  sys_kbd_set(&setting);
}

// One host setting typed into the large field over its picture.
static void EditHostSetting(const char* key, char* buffer, int size, const char* picture, int withSymbols, int minLen,
                            int maxLen) {
  memset(buffer, 0, (size_t)size);
  GetCfgData(key, buffer, size);
  if (strcasecmp(buffer, "NONE") == 0) memset(buffer, 0, (size_t)size);
  lcdDrawPicture(0, 0, 320, 216, picture);
  if (UiGetInputLarge(NULL, NULL, NULL, 2, withSymbols, minLen, maxLen, buffer) == ENTRY_OK)
    PutCfgData(key, buffer, (int)strlen(buffer));
}

void EditZorvaTmsHostIp(void) {
  char address[16];
  EditHostSetting("TMS_ZORVA.HOST.TCP.IP", address, sizeof address, Bmp_Display_IP_Menu, 1, 7, 15);
}

void EditZorvaTmsHostPort(void) {
  char port[6];
  EditHostSetting("TMS_ZORVA.HOST.TCP.PORT", port, sizeof port, Bmp_Display_Port_Menu, 0, 2, 5);
}
