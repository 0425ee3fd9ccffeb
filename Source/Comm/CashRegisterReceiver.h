// The serial link to a cash register (the calculator): a receiver thread that
// polls the configured port every 100 ms and feeds the configured stream
// parser, which keeps the last complete amount for the sale flow to take; the
// menu that switches the calculator link on and off; and the PC-POS mode loop.
#pragma once

#include <stdint.h>

// Device types (first character of TERMINAL.ExternalDeviceTYPE): 0 none, 1 the
// simple stream at 38400 baud, 2 the TLV stream at 9600 baud. Any other value
// (absent, or "3" of the calculator menu) is no device: the port is left alone.
enum { EXTDEV_NONE = 0, EXTDEV_SIMPLE = 1, EXTDEV_TLV = 2, EXTDEV_TYPES = 3 };
// Largest TLV payload the stream parser takes (bytes); a longer frame is dropped.
enum { EXTDEV_TLV_MAX_PAYLOAD = 1024 };
// Amounts have at most this many digits (the sale amount field's width).
enum { EXTDEV_AMOUNT_DIGITS = 12 };

// Starts the receiver thread (first call only; later calls do nothing).
void StartReceiver(void);
// Stops the receiver thread and joins it (nothing when it is not running).
void StopReceiver(void);
// The receiver thread's body: one pass every 100 ms until StopReceiver.
void* receiver(void* arg);
// One pass of the receiver (the thread calls it; tests call it alone).
void ReceiverPass(void);

// The amount last received (Rials), set back to none: 0 when there is none.
int64_t TakeExternalAmount(void);

// Stream parsers, fed what the port delivered; (NULL, -1) resets the parser.
void ExtDevParserNone(const unsigned char* data, int length);
// 00 17, then records {type, count, count ASCII digits}: type 6 (count 1-12) is
// the amount, type 13 ends the message. A complete non-zero amount is kept and
// announced with a 2700 Hz beep of 600 ms.
void ExtDevParserSimple(const unsigned char* data, int length);
// STX, 4 length bytes big-endian (1 to EXTDEV_TLV_MAX_PAYLOAD), 0x01, then that
// many payload bytes, walked by ParseTlvAmount.
void ExtDevParserTlv(const unsigned char* data, int length);

// Walks length bytes of TLV data under parentPath (tags as upper-case hex pairs,
// at most 24 deep): a primitive tag 0x81 at path 72 B1 81 holding 1 to 12
// digits, not all zero, becomes the pending amount. Tag 0x72 has a second byte.
// Returns the bytes walked; the walk stops where a length runs past the data.
int ParseTlvAmount(const unsigned char* data, int length, const char* parentPath);

// The calculator menu: on stores "3" in TERMINAL.ExternalDeviceTYPE (refused
// while TRANSACTION.PCPOS is 1), off stores "0"; Esc changes nothing.
void ExternalDeviceMenu(void);
// PC-POS mode: while TRANSACTION.PCPOS is 1, clears the transaction record and
// closes the connection every 100 ms, until it reads 0 or Esc is pressed.
// Returns TRANSACTION.PCPOS when it is not 1 at the start, else the last
// result of CloseConnection.
int RunPcPosLoop(void);
