// The external PIN pad on logical serial port 0, driven by short text commands
// of '*'-separated fields (each shown over the pad picture), and the lookups of
// the multi-merchant set by MID or TID.
//
// Results of the commands: 1 done; 22 unusable reply (PinpadLogon: Esc); 32 Esc
// pressed while waiting; -4 no reply; a port error as the platform's code plus
// PINPAD_PORT_ERROR; PinpadEcho 100 (the pad answered) or 99; the card commands
// also return the non-zero result of ResolveCardIssuer.
#pragma once

#include "Timers.h"

// The port family of the error codes.
enum { PINPAD_PORT_ERROR = 0x100000 };
// The pad's busy window after a card or PIN command (ms).
enum { PINPAD_BUSY_MS = 20000 };
// Size of every command buffer (sent whole, zeros after the text included).
enum { PINPAD_COMMAND_SIZE = 300 };
// Largest reply read (bytes).
enum { PINPAD_REPLY_MAX = 1024 };

// The pad answers the echo command with this 4-character acknowledgement.
extern const char kPinpadEchoAck[5];

// Arms m_timeoutPinpad with PINPAD_BUSY_MS.
void InitPinpadTimeout(void);
// Clears the screen and shows the pad picture.
void ShowPinpadScreen(void);

// Card and PIN: the pad reads the card and the PIN; the reply's card data
// (field 0: track 2, the PAN its 13-19 digits before '='), PIN block (field 1,
// 16 hex digits) and card-data length (field 2, 2-37, within field 0) go to
// szTrack2, szPan and ucPinBlock; the card's issuer is resolved; the
// connection worker starts.
int PinpadReadTrackPin(int mode);
// Card only: szTrack2 and szPan from the reply as above.
int PinpadReadTrack(int mode);
// PIN only: ucPinBlock from the reply as above.
int PinpadReadPin(int mode);
int PinpadEcho(void);
// Any reply will do; Esc gives 22, 5 s without a reply -4.
int PinpadLogon(void);
// The result code (2 characters) and the host's date and time; no reply read.
int PinpadSendResCode(void);
// The amount as the balance to show; no reply read.
int PinpadSendBalance(void);

// The fields of a pad's reply (text of '*'-separated fields). PIN block: field
// 1, exactly 16 hex digits, as 8 bytes into pinBlock (10 bytes, zeroed first);
// 1, or 0 (pinBlock then untouched). Card data: field 0 (up to 38 characters) and its length n from
// field 2, 2 to 37 and within the card data, whose 13 to 19 digits before '='
// are the PAN: the first n characters into track2 (39 bytes) and the PAN into
// pan (21 bytes), both zeroed first; 1, or 0 (both untouched).
int PadReplyPinBlock(const char* reply, unsigned char* pinBlock);
int PadReplyCardData(const char* reply, char* track2, char* pan);

// 1 when the first 15 characters of mid equal those of ACQS._1.HOST.MID or of
// MUlTIMERCHANT._2.MID to ._8.MID (empty slots are skipped), else 0.
int IsKnownMerchantMid(const char* mid);
// The first of ACQS._1.HOST.TID, MUlTIMERCHANT._2.TID to ._8.TID whose first 8
// characters equal those of tid (empty slots skipped) becomes the merchant index
// n; from n = 2 on bExtPinPad is set. 1, or 0 when none matches.
int SelectMerchantByTid(const char* tid);
