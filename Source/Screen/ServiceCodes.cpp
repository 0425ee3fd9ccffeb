// Service access codes: the daily code of the manager functions and the 5-digit
// service code, derived from the provisioned service key (see ServiceCodes.h).
#include "ServiceCodes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdio.h>
#include <string.h>

#include "Calendar.h"
#include "InputScreens.h"
#include "config.h"
#include "keys.h"
#include "sys.h"

#define SERVICE_KEY_SIZE 32
#define DAILY_CODE_LEN 8
#define SHORT_CODE_LEN 4
#define FIXED_CODE_KEY "TERMINAL.PASSWORDS.SERVICE"
// Pause after a refused code: there is no lock-out, so misses are made slow.
#define REFUSED_CODE_DELAY_MS 3000

uint32_t ServiceCodeTruncate(const uint8_t* key, size_t keyLen, const uint8_t* message, size_t messageLen) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLen = 0;
  uint32_t value = 0;
  if (HMAC(EVP_sha256(), key, (int)keyLen, message, messageLen, mac, &macLen) != NULL && macLen == 32) {
    // RFC 4226 section 5.3: the low nibble of the last byte picks 4 bytes.
    unsigned offset = mac[macLen - 1] & 0x0F;
    value = ((uint32_t)(mac[offset] & 0x7F) << 24) | ((uint32_t)mac[offset + 1] << 16) |
            ((uint32_t)mac[offset + 2] << 8) | (uint32_t)mac[offset + 3];
  }
  OPENSSL_cleanse(mac, sizeof mac);
  return value;
}

// The truncated HMAC of message under the service key; -1 without a key.
static int64_t ServiceKeyValue(const char* message) {
  uint8_t key[SERVICE_KEY_SIZE];
  if (sys_get_service_key(key) != 0) {
    OPENSSL_cleanse(key, sizeof key);
    return -1;
  }
  uint32_t value = ServiceCodeTruncate(key, sizeof key, (const uint8_t*)message, strlen(message));
  OPENSSL_cleanse(key, sizeof key);
  return value;
}

// The last n characters of text (all of it when shorter).
static const char* TailOf(const char* text, size_t n) {
  size_t len = strlen(text);
  return len > n ? text + len - n : text;
}

int DailyServiceCode(const char* serial, int persianDay, int hour, char* out) {
  char message[32];
  out[0] = 0;
  snprintf(message, sizeof message, "%s%02d%02d", TailOf(serial, 4), persianDay, hour);
  int64_t value = ServiceKeyValue(message);
  OPENSSL_cleanse(message, sizeof message);
  if (value < 0) return -1;
  snprintf(out, DAILY_CODE_LEN + 1, "%08u", (unsigned)(value % 100000000));
  return 0;
}

// Today's Persian date and the hour of the clock.
static void TodayPersian(JalaliDate* today, int* hour) {
  char date[16] = {0}, time[16] = {0};
  GetDateTimeText(date, time);
  GregorianToJalali(today, date);
  *hour = (time[0] - '0') * 10 + (time[1] - '0');
}

// The terminal's serial number (12 characters) into sn (16 bytes).
static void TerminalSerial(char* sn) {
  memset(sn, 0, 16);
  sys_get_sn(sn, 16);
  sn[15] = 0;
}

// 1 when a and b are both len bytes long and equal, compared in constant time.
static int SameCode(const char* a, const char* b, size_t len) {
  if (strlen(a) != len || strlen(b) != len) return 0;
  return CRYPTO_memcmp(a, b, len) == 0;
}

int CheckDailyServiceCode(const char* title) {
  char entered[DAILY_CODE_LEN + 1];
  memset(entered, 0, sizeof entered);
  int result = UiGetPassword(title, NULL, NULL, DAILY_CODE_LEN, DAILY_CODE_LEN, entered, 2);
  if (result != 0) {
    OPENSSL_cleanse(entered, sizeof entered);
    return result;
  }
  char sn[16], expected[DAILY_CODE_LEN + 1];
  JalaliDate today;
  int hour = 0;
  TerminalSerial(sn);
  TodayPersian(&today, &hour);
  int match = DailyServiceCode(sn, today.day, hour, expected) == 0 && SameCode(expected, entered, DAILY_CODE_LEN);
  OPENSSL_cleanse(entered, sizeof entered);
  OPENSSL_cleanse(expected, sizeof expected);
  if (match) return 0;
  sysDelayMs(REFUSED_CODE_DELAY_MS);
  return 1;
}

int CheckMod9Digit(int dayValue, const char* serialDigits, const char* text) {
  char digits[32];
  snprintf(digits, sizeof digits, "%03d%s", dayValue, serialDigits ? serialDigits : "");
  int sum = 0;
  for (int i = 0; digits[i] != 0; ++i) {
    int d = digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0;
    sum += d * (i + 1);
  }
  size_t len = text ? strlen(text) : 0;
  if (len == 0) return 0;
  return text[len - 1] == '0' + sum % 9;
}

int CheckServiceCode(const char* text) {
  if (text == NULL) return 0;
  char fixed[16];
  memset(fixed, 0, sizeof fixed);
  GetCfgData(FIXED_CODE_KEY, fixed, sizeof fixed);
  int fixedMatch = SameCode(fixed, text, SHORT_CODE_LEN);
  OPENSSL_cleanse(fixed, sizeof fixed);
  if (fixedMatch) return 1;
  if (strlen(text) != SHORT_CODE_LEN + 1) return 0;

  char sn[16], message[32], expected[SHORT_CODE_LEN + 1];
  JalaliDate today;
  int hour = 0;
  TerminalSerial(sn);
  TodayPersian(&today, &hour);
  int dayOfYear = PersianDayOfYear(today.month, today.day);
  const char* serialDigits = TailOf(sn, 2);
  snprintf(message, sizeof message, "%03d%s", dayOfYear, serialDigits);
  int64_t value = ServiceKeyValue(message);
  OPENSSL_cleanse(message, sizeof message);
  if (value < 0) return 0;
  snprintf(expected, sizeof expected, "%04u", (unsigned)(value % 10000));
  int match = CRYPTO_memcmp(expected, text, SHORT_CODE_LEN) == 0;
  OPENSSL_cleanse(expected, sizeof expected);
  return match && CheckMod9Digit(dayOfYear, serialDigits, text);
}
