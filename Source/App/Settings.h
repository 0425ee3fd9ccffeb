// Settings screens: each reads its configuration key, lets the user choose or
// type the new value and writes the key at once (the next connection, receipt or
// key press reads it again).
#pragma once

// Stores the provisioned default user password (TERMINAL.PASSWORDS.DEFAULT) as
// the user password, then says so (message kind 21); the store's result, or -1
// when no 4-character default is provisioned (kind 31, nothing stored).
int ResetUserPassword(void);
// The secure-connection toggle over ACQS._1.HOST.ETH._1.SSL (on exactly when
// IsHostSslOn says so): stores "Y" for 1 and "N" for 2; returns the toggle's result.
int SslSetting(void);
// The second-receipt toggles over TERMINAL.SECONDPRINT / TERMINAL.SECONDPRINTBILL:
// "1" on, "0" off, shown again after each choice; the first result that is
// neither 1 nor 2.
int SecondPrintSetting(void);
int SecondPrintBillSetting(void);
// The key-sound picture: 1 on, 2 off, 22 Esc or Back (after the merchant menu
// came back), -2 after 10 s without a key.
int KeyboardSoundScreen(int state);
// TERMINAL.BEEPKEYBOARD through KeyboardSoundScreen, applied to the keypad driver.
void KeyboardSoundSetting(void);
// A new 4-digit user password: stored first, then kind 21 when the store took it,
// else kind 31 (the old password stays).
void ChangeUserPassword(void);
// The address (7 to 15 characters) and port (2 to 5 digits) of the host every
// connection goes to; a value "NONE" (any case) starts the field empty.
void EditZorvaTmsHostIp(void);
void EditZorvaTmsHostPort(void);
