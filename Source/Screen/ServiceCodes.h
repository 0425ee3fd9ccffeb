// Service access codes: the daily 8-digit code that guards the manager
// functions, and the 5-digit service code with its check digit. Both are
// HMAC-SHA-256 (RFC 2104) under the terminal's provisioned service key
// (home/keys/service.key), reduced by the dynamic truncation of RFC 4226, so
// only who holds the key (the support staff's tool, termctl service-code) can
// derive them:
//   daily code: message = last 4 characters of the serial number, the Persian
//               day of the month "%02d", the hour "%02d"; code = value mod 10^8,
//               8 digits zero-filled;
//   5-digit:    message = the Persian day of the year "%03d", the last 2
//               characters of the serial number; code = value mod 10^4, 4
//               digits zero-filled, then the check digit of CheckMod9Digit.
// A fixed 4-digit service code is provisioned as TERMINAL.PASSWORDS.SERVICE (a
// secret of the configuration store). Codes are never printed or logged.
#pragma once

#include <stddef.h>
#include <stdint.h>

// HMAC-SHA-256 of message under key, reduced by RFC 4226 dynamic truncation to a
// 31-bit value; 0 when the HMAC cannot be computed.
uint32_t ServiceCodeTruncate(const uint8_t* key, size_t keyLen, const uint8_t* message, size_t messageLen);

// The daily code of serial (its last 4 characters), Persian day and hour into out
// (9 bytes); 0, or -1 when the service key is missing (out then empty).
int DailyServiceCode(const char* serial, int persianDay, int hour, char* out);

// Asks for the 8-digit daily code on the manager password screen (with title
// drawn when given) and compares it in constant time with today's code of this
// terminal: 0 when it matches; 1 when it does not (after a 3 s pause, so codes
// cannot be tried quickly); the screen's own result on a cancel or time-out.
int CheckDailyServiceCode(const char* title = NULL);

// 1 when text is the provisioned fixed 4-digit code, or 5 characters whose first
// 4 are the derived code of today and this terminal and whose last is the check
// digit; else 0.
int CheckServiceCode(const char* text);

// The check digit: the digits of the day value ("%03d") and then those of
// serialDigits, weighted 1, 2, 3, ... in that order (a non-digit counts 0),
// summed mod 9, compared with the last character of text; 1 when equal.
int CheckMod9Digit(int dayValue, const char* serialDigits, const char* text);
