// PIN entry and the ISO 9564 format-0 PIN block under two-key triple DES.
#include "PinBlock.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "AmountFormat.h"
#include "Des.h"
#include "HexBcd.h"
#include "HexCase.h"
#include "InputScreens.h"
#include "TranObj.h"
#include "config.h"

static const char* const kPinKey = "TERMINAL.SEC_P";
static const char* const kClubBlockKey = "CLUB.REGISTRATION.BLOCK";

static int IsDigits(const char* text, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

// The 16-byte PIN key into key (17 bytes, wiped by the caller): 1, or 0 when the
// stored value is absent or of any other length.
static int ReadPinKey(uint8_t* key) {
  uint8_t buf[33];
  memset(buf, 0, sizeof buf);
  int n = GetCfgData(kPinKey, buf, sizeof buf);
  // Only a returned length of exactly 16 counts, so key is never partly filled; key[16] is not
  // written here.
  int ok = n == 16;
  if (ok) memcpy(key, buf, 16);
  explicit_bzero(buf, sizeof buf);
  return ok;
}

int IsPinKeyPresent(void) {
  uint8_t key[17];
  int ok = ReadPinKey(key);
  explicit_bzero(key, sizeof key);
  return ok;
}

int MakePanBlockField(const char* pan, char* out) {
  size_t n = pan ? strlen(pan) : 0;
  if (n < 13 || n > 19 || !IsDigits(pan, n)) return PIN_BAD_CARD;
  // ISO 9564 format 0: the 12 rightmost digits without the check digit.
  memcpy(out, "0000", 4);
  // The check on n keeps pan + n - 13 inside the string. For 1234567890123456, n is 16 and the
  // copy starts at index 3, giving 456789012345 without the check digit 6.
  memcpy(out + 4, pan + n - 13, 12);
  out[16] = '\0';
  return 0;
}

int MakePinBlock(const char* pin, const char* pan, uint8_t* out) {
  // Every refusal comes before the copy into out, which therefore keeps its old contents when 0 is
  // returned.
  if (!pin || strlen(pin) != 4 || !IsDigits(pin, 4)) return 0;
  char panField[17];
  if (MakePanBlockField(pan, panField) != 0) return 0;
  uint8_t key[17];
  memset(key, 0, sizeof key);
  if (!ReadPinKey(key)) {
    explicit_bzero(key, sizeof key);
    return 0;
  }
  char pinField[17];
  // Control digit 0, PIN length 4, the four digits and ten F fillers make 16 hexadecimal digits,
  // the same width as panField.
  snprintf(pinField, sizeof pinField, "04%.4sFFFFFFFFFF", pin);
  uint8_t block[8];
  for (int i = 0; i < 8; i++) {
    // Two digits of each field make one byte. PIN 1234 gives 041234FFFFFFFFFF; with PAN field
    // 0000456789012345 the block is 04 12 71 98 76 FE DC BA.
    int hi = HexNibble(pinField[2 * i], HEX_UPPER_CASE) ^ HexNibble(panField[2 * i], HEX_UPPER_CASE);
    int lo = HexNibble(pinField[2 * i + 1], HEX_UPPER_CASE) ^ HexNibble(panField[2 * i + 1], HEX_UPPER_CASE);
    block[i] = (uint8_t)(hi << 4 | lo);
  }
  // Encrypts in place: from here block holds the ciphertext that goes to out.
  TripleDesEncrypt8(block, key);
  memcpy(out, block, 8);
  explicit_bzero(pinField, sizeof pinField);
  explicit_bzero(panField, sizeof panField);
  explicit_bzero(block, sizeof block);
  explicit_bzero(key, sizeof key);
  return 1;
}

int EncryptPinBlock(char* pinBuffer, const char* pan) {
  uint8_t block[8];
  memset(block, 0, sizeof block);
  int made = MakePinBlock(pinBuffer, pan, block);
  // Must follow MakePinBlock, which still reads the PIN from this buffer. Afterwards the buffer
  // holds binary data that may contain zero bytes, so it can't be handled as a string.
  explicit_bzero(pinBuffer, 8);
  if (made) memcpy(pinBuffer, block, 8);
  explicit_bzero(block, sizeof block);
  return made;
}

static int IsAmountPromptType(int type) {
  return type == TRANS_PURCHASE || type == TRANS_BILL_CHOSEN || type == TRANS_BILL;
}

static void AmountPrompt(const char* digits, char* text, int size) {
  // Works on a copy because the zeros are stripped in place.
  char amount[32];
  snprintf(amount, sizeof amount, "%s", digits);
  StripLeadingZeros(amount);
  snprintf(text, (size_t)size, "مبلغ %s ریال", FormatAmountCommas(amount));
}

int MakePinPrompt(char* text, int size) {
  if (size < 1) return 2;
  text[0] = '\0';
  const TranObj* t = &g_TranObj;
  int type = t->TransType;
  char amount[14];
  snprintf(amount, sizeof amount, "%.12s", t->IsoFields.szAmount);
  if (type == TRANS_TOPUP) {
    snprintf(text, (size_t)size, "%.15s", t->szMobileNo);
    return 3;
  }
  if (IsAmountPromptType(type)) {
    AmountPrompt(amount, text, size);
    return 1;
  }
  if (type == TRANS_VOUCHER && t->nVoucherCount > 0) {
    // The voucher total in 64 bits: a 12-digit amount times the count.
    long long total = 0;
    // An amount of 000000050000 with a count of 3 shows 150000. A product that overflows falls
    // back to kind 2, with text still empty.
    if (__builtin_mul_overflow(strtoll(amount, NULL, 10), (long long)t->nVoucherCount, &total)) return 2;
    char digits[24];
    snprintf(digits, sizeof digits, "%lld", total);
    AmountPrompt(digits, text, size);
    return 1;
  }
  return 2;
}

int InputCardPin(int unused, char* out) {
  (void)unused;
  char text[96];
  int kind = MakePinPrompt(text, sizeof text);
  char pin[5];
  memset(pin, 0, sizeof pin);
  EntryResult r = UiGetPin(kind == 2 ? NULL : text, NULL, NULL, 4, 4, pin, kind);
  // The entry is checked again even after ENTRY_OK, so callers get exactly four digits or a
  // failure.
  int ok = r == ENTRY_OK && strlen(pin) == 4 && IsDigits(pin, 4);
  if (ok)
    memcpy(out, pin, 5);
  else
    explicit_bzero(out, 5);
  explicit_bzero(pin, sizeof pin);
  return ok ? 0 : -3;
}

// The club's registration is charged without a PIN: its host expects the block
// provisioned with the terminal (16 hexadecimal digits) in field 52.
static int PutClubBlock(void) {
  char hex[33];
  uint8_t block[8];
  memset(hex, 0, sizeof hex);
  int n = GetCfgData(kClubBlockKey, hex, sizeof hex);
  int ok = n == 16 && HexToBinCase(block, hex, 8, 16, 0);
  explicit_bzero(hex, sizeof hex);
  if (!ok) {
    explicit_bzero(block, sizeof block);
    return PIN_BAD_CARD;
  }
  // Reached only after the block has decoded, so a failure leaves both destinations as they were.
  // Each is cleared whole first, because the block fills just 8 bytes.
  IsoFieldBuffers* f = &g_TranObj.IsoFields;
  memset(f->ucPinBlock, 0, sizeof f->ucPinBlock);
  memcpy(f->ucPinBlock, block, 8);
  memset(g_TranObj.ucPinBlockCopy, 0, sizeof g_TranObj.ucPinBlockCopy);
  memcpy(g_TranObj.ucPinBlockCopy, block, 8);
  explicit_bzero(block, sizeof block);
  return PIN_OK;
}

int EnterPIN(void) {
  // Comes before the PAN and key checks, since this path uses neither.
  if (g_TranObj.bClubSale && g_TranObj.nClubOp == 1) return PutClubBlock();
  IsoFieldBuffers* f = &g_TranObj.IsoFields;
  char panField[17];
  // Only the verdict matters here; the field is discarded and MakePinBlock builds it again.
  int r = MakePanBlockField(f->szPan, panField);
  explicit_bzero(panField, sizeof panField);
  if (r != 0) return PIN_BAD_CARD;
  // Tested before the prompt so that nobody types a PIN that could not be encrypted.
  if (!IsPinKeyPresent()) return PIN_BAD_CARD;

  // Larger than a PIN because EncryptPinBlock overwrites 8 bytes and 16 are copied out below.
  char pin[17];
  memset(pin, 0, sizeof pin);
  if (InputCardPin(0, pin) != 0) {
    explicit_bzero(pin, sizeof pin);
    return PIN_CANCELLED;
  }
  // The key is read afresh in this call, so it can still fail after the earlier test passed.
  if (!EncryptPinBlock(pin, f->szPan)) {
    explicit_bzero(pin, sizeof pin);
    return PIN_BAD_CARD;
  }
  // Takes the 8-byte block and the eight zero bytes left from the memset.
  memcpy(g_TranObj.ucPinBlockCopy, pin, 16);
  memset(f->ucPinBlock, 0, sizeof f->ucPinBlock);
  memcpy(f->ucPinBlock, pin, 8);
  explicit_bzero(pin, sizeof pin);
  return PIN_OK;
}
