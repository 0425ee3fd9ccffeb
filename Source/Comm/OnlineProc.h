// The online procedure of every transaction flow and terminal management
// operation: delivers what is still queued, runs the exchange, acts on the reply
// (response code, the field-48 data of voucher, parameter, Sheba list and
// working-key replies, the clock), journals approvals, queues and sends their
// advice, and shows the failure pictures.
#pragma once

#include "TranObj.h"

// 1 once an exchange has ended without an approval (results 0, 4, 5, 7 and 23 of
// a financial exchange raise it, an approval lowers it); the idle loop then
// flushes the queues at once.
extern int m_bIsCheck400220;

// Field-48 tags of replies.
#define TAG_VOUCHER_SERIAL 70
#define TAG_VOUCHER_PIN 71
#define TAG_RECEIPT_LINE2 59
#define TAG_TERMINAL_NAME 50
#define TAG_PSP_NAME 62
#define TAG_CALL_CENTER 61
#define TAG_CARD_READER_CODE 79
#define TAG_SHEBA_LIST 33
#define TAG_MAC_KEY 45
#define TAG_PIN_KEY 46
#define TAG_DATA_KEY 47

// One record of the Sheba list tag: the active flag ('1') and the account number.
#define SHEBA_RECORD_LEN 41
#define SHEBA_ID_LEN 26
// Bytes of TERMINAL.NAME and RECEIPT.HEADER.LN1 as stored.
#define TERMINAL_NAME_LEN 40

// The online procedure: 0, 4, 5, 6, 7, 9 or 20 (see the exchange results). The
// transaction flows pass (0, 1), the terminal management operations (0, 0).
int OnlineCommProcBasic(int bAdviceInline, int bPreprint);

// Acts on the reply unpacked into g_TranObj: the response code into
// szResultCode, then field 48 to the handler of the transaction type. The
// procedure calls it only for a usable reply of the request's own exchange.
void ProcTranResponse(void);

// The handlers of field 48 of a reply: text is the field's text (NUL-terminated),
// length its length. Tag values are cut to their target's size less 1; a tag
// whose length digits are not hexadecimal reads as absent.
void SaveVoucherFromResponse(const char* text, int length);
// Stores the three working keys under TERMINAL.SEC_M, SEC_P and SEC_D, only when
// tags 45, 46 and 47 each hold exactly 32 hexadecimal digits: 1 stored; else 0,
// nothing stored, and message kind 24 is shown for 2000 ms. The keys and the
// confirmation of the key injection (StoreTmsConfirmation) reach the store in one
// atomic write.
int SaveWorkingKeysFromResponse(const char* text, int length);
// Each writes the settings of its reply in one atomic store write (config_batch.h).
// Release twin: see Source/Legacy
void SaveTerminalInfoFromResponse(const char* text, int length);
void SaveShebaListFromResponse(const char* text, int length);

// 1 when the last SaveWorkingKeysFromResponse stored all three keys (cleared by
// every call that stored none).
int WorkingKeysStored(void);

// The clock from fields 12 (hhmmss) and 13 (MMDD) of the reply, in the year that
// puts that day nearest the terminal's own date; SetTimeFromResponse also keeps
// the text YYMMDDhhmmss in szHostDateTime. An invalid field 12 or 13 leaves the
// clock (and szHostDateTime) alone. 0 set, -1 not.
int SetTimeFromResponse(void);
int SetTimeFromHost(void);
// The YYMMDDhhmmss text (13 bytes) for fields 12/13 given the terminal's date
// "20YYMMDD": 0, or -1 when either field is not a valid time or month/day.
int MakeHostDateTime(const char* hhmmss, const char* mmdd, const char* today, char* out);

// The gate in front of every terminal management operation: 0 when terminal
// management is off (TRANSACTION.ZORVATMS 0); else flushes the queues when
// something is queued and returns 1.
int checkTMSZORVA(void);

// The message of a queued reversal or advice that could not be delivered before
// the request (results 9 and 20).
// Release twin: see Source/Legacy
void ShowQueueNotDeliveredMessage(void);
