// Password checks against the passwords of the configuration store (kept
// encrypted there). Entered and stored texts are wiped after the comparison.
#include "PasswordChecks.h"

#include <openssl/crypto.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Calendar.h"
#include "ConfigAccess.h"
#include "InputScreens.h"
#include "MessageScreens.h"
#include "config.h"

#define PASSWORD_BUF 15
#define WRONG_PASSWORD_WAIT_MS 3000

// kind 1: merchant picture, kind 2: manager picture.
#define PICTURE_MERCHANT 1
#define PICTURE_MANAGER 2

// 1 when the entry equals the stored text (both non-empty), compared in
// constant time over the buffer.
static int SamePassword(const char* entered, const char* stored) {
  char a[PASSWORD_BUF + 1], b[PASSWORD_BUF + 1];
  memset(a, 0, sizeof a);
  memset(b, 0, sizeof b);
  strncpy(a, entered, PASSWORD_BUF);
  strncpy(b, stored, PASSWORD_BUF);
  int same = stored[0] != 0 && CRYPTO_memcmp(a, b, sizeof a) == 0;
  OPENSSL_cleanse(a, sizeof a);
  OPENSSL_cleanse(b, sizeof b);
  return same;
}

// The stored value of key into a cleared buffer.
static void ReadSecret(const char* key, char* buf) {
  memset(buf, 0, PASSWORD_BUF);
  GetCfgData(key, buf, PASSWORD_BUF);
}

static int WrongPassword(void) {
  UiShowMessage(MSG_ERROR_PASSWORD, NULL, NULL, NULL, WRONG_PASSWORD_WAIT_MS);
  return -1;
}

// Asks for a password and compares it with the stored one of key: 1 the same,
// 0 another, -3 cancelled or timed out. Both texts are wiped.
static int AskAndCompare(const char* key, const char* title, int minLen, int maxLen, int picture) {
  char stored[PASSWORD_BUF], entered[PASSWORD_BUF];
  ReadSecret(key, stored);
  memset(entered, 0, sizeof entered);
  int result = UiGetPassword(title, NULL, NULL, minLen, maxLen, entered, picture);
  int same = result == 0 && SamePassword(entered, stored);
  OPENSSL_cleanse(stored, sizeof stored);
  OPENSSL_cleanse(entered, sizeof entered);
  if (result != 0) return -3;
  return same;
}

// Asks for a password and compares it with the stored one of key: 0, -1, -3.
static int CheckAgainst(const char* key, const char* title, int minLen, int maxLen, int picture) {
  int same = AskAndCompare(key, title, minLen, maxLen, picture);
  if (same < 0) return same;
  return same ? 0 : WrongPassword();
}

int CheckUserPassword(const char* title) {
  return CheckAgainst("TERMINAL.PASSWORDS.USER", title, 4, 6, PICTURE_MERCHANT);
}

int CheckDefaultPassword(void) { return CheckAgainst(DEFAULT_PASSWORD_KEY, NULL, 4, 6, PICTURE_MERCHANT); }

int CheckPinBypassPassword(void) {
  // Outside factory mode 0 the user password (4 to 6 digits) is wanted.
  if (GetCfgFactoryMode() != 0) return CheckAgainst("TERMINAL.PASSWORDS.USER", NULL, 4, 6, PICTURE_MANAGER);
  int same = AskAndCompare("TERMINAL.PASSWORDS.PINBYPASS", NULL, 8, 8, PICTURE_MANAGER);
  if (same < 0) return same;
  if (same) return 0;
  // Not the PIN-bypass password: the administrator password may stand in for it,
  // and only its success grants access.
  return CheckAdminPassword();
}

int CheckAdminPassword(void) {
  char date[16] = {0}, time[16] = {0};
  GetDateTimeText(date, time);
  char count[12] = {0};
  GetCfgData("TERMINAL.PASSWORDS.TRYINGCOUNT", count, sizeof count);
  int tries = atoi(count);
  int same = AskAndCompare("TERMINAL.PASSWORDS.ADMIN", NULL, 8, 8, PICTURE_MANAGER);
  if (same < 0) return same;
  if (same) {
    PutCfgData("TERMINAL.PASSWORDS.TRYINGCOUNT", "3", 1);
    return 0;
  }
  // The miss is recorded; the count and time do not block further attempts.
  snprintf(count, sizeof count, "%d", tries - 1);
  PutCfgData("TERMINAL.PASSWORDS.TRYINGCOUNT", count, (int)strlen(count));
  PutCfgData("TERMINAL.PASSWORDS.UNBLOCKTIME", time, 4);
  PutCfgData("TERMINAL.PASSWORDS.UNBLOCKDATE", date, 8);
  return WrongPassword();
}
