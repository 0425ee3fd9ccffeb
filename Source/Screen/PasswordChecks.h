// Password checks: the merchant's user password, the PIN-bypass password, the
// administrator password with its attempt counter, and the default user
// password (provisioned as TERMINAL.PASSWORDS.DEFAULT, the value a password
// reset writes into TERMINAL.PASSWORDS.USER). Each returns 0 correct, -1 wrong
// (after the wrong-password message, 3 s), -3 cancelled or timed out.
#pragma once

#include <stddef.h>

#define DEFAULT_PASSWORD_KEY "TERMINAL.PASSWORDS.DEFAULT"

// The user password (4 to 6 digits) on the merchant picture, with title drawn
// when given.
int CheckUserPassword(const char* title = NULL);
// Factory mode 0: the 8-digit PIN-bypass password, or else the administrator
// password (its own result). Other modes: the 4-6 digit user password.
int CheckPinBypassPassword(void);
// The 8-digit administrator password; a success stores TRYINGCOUNT "3", a miss
// one less, with the time (HHMM) and date (20YYMMDD) of the miss.
int CheckAdminPassword(void);
int CheckDefaultPassword(void);
