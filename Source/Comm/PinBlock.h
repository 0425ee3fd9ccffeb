// PIN entry and the ISO 9564 format-0 PIN block: the card holder's four-digit PIN
// is asked on the terminal's screen and leaves this module only as a block
// encrypted with two-key triple DES under the PIN working key TERMINAL.SEC_P.
// Every buffer that held the PIN or its field is wiped before the call returns.
#pragma once

#include <stdint.h>

// Title of the PIN screen (drawn on the GetPin pictures): a leading space, the
// text and a left-to-right mark.
#define PIN_ENTRY_TITLE " رمز کارت را وارد کنید\xE2\x80\x8E"

// Results of EnterPIN.
enum { PIN_OK = 0, PIN_BAD_CARD = 12, PIN_CANCELLED = 2013 };

// The PIN step of a card transaction: checks the PAN of field 2 and the PIN key,
// asks the PIN and puts the encrypted block into field 52 and ucPinBlockCopy.
// 0 done; 12 when the PAN has fewer than 13 or more than 19 digits, or when
// TERMINAL.SEC_P is absent or not 16 bytes (nothing is asked then); 2013 when
// the card holder cancelled or the screen timed out (nothing is written).
// A club registration (bClubSale with nClubOp 1) asks no PIN and checks no
// card: field 52 and ucPinBlockCopy take the club's provisioned 8-byte block
// (CLUB.REGISTRATION.BLOCK, 16 hexadecimal digits, a secret setting); 0, or 12
// with nothing written when the block is absent or malformed.
int EnterPIN(void);

// PAN field of the block into out (17 bytes): "0000" and the 12 digits before
// the PAN's check digit. 0, or 12 when the PAN is not 13 to 19 digits.
int MakePanBlockField(const char* pan, char* out);

// Prompt of the PIN screen for g_TranObj into text (size bytes) and the screen
// kind: 1 with the amount ("مبلغ %s ریال", grouped by commas; a voucher's amount
// times its count), 3 with the mobile number of a direct top-up (TRANS_TOPUP),
// 2 without text (text empty).
int MakePinPrompt(char* text, int size);

// Asks the PIN (4 digits) into out (5 bytes): 0, or -3 when cancelled or timed
// out (out then holds zeros).
int InputCardPin(int unused, char* out);

// Format-0 block of pin (4 digits) and pan (13 to 19 digits) encrypted under
// TERMINAL.SEC_P into out (8 bytes): 1 made, 0 not (out untouched).
int MakePinBlock(const char* pin, const char* pan, uint8_t* out);

// MakePinBlock into a local and the 8 bytes over the start of pinBuffer (which
// must hold 8 bytes), so the clear PIN is overwritten. 1 made, 0 not (the PIN
// is wiped either way).
int EncryptPinBlock(char* pinBuffer, const char* pan);

// 1 when TERMINAL.SEC_P holds exactly 16 bytes.
int IsPinKeyPresent(void);
