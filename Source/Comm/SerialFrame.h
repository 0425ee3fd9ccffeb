// The serial frame of the older communication library: STX, the data length as 4
// BCD digits in 2 bytes, the data (at most 1024 bytes), ETX, and an LRC (XOR of the
// length bytes, the data and ETX).
#pragma once

#include <stdint.h>

#define SERIAL_FRAME_MAX_DATA 1024
#define SERIAL_STX 0x02
#define SERIAL_ETX 0x03

// Builds the frame of data into frame (room for length + 5 bytes): its size, or -6
// when length is over SERIAL_FRAME_MAX_DATA (or negative).
int SerialFrameBuild(const uint8_t* data, int length, uint8_t* frame);

// Outcomes of reading one frame.
enum SerialFrameResult {
  FRAME_OK = 0,
  FRAME_TIMEOUT = 1,     // no STX, or the rest of the frame, in time
  FRAME_READ_ERROR = 2,  // the byte source failed (its code in *detail)
  FRAME_BAD_LENGTH = 3,  // not BCD, over 1024 or over the capacity: nothing read past it
  FRAME_NO_ETX = 4,
  FRAME_BAD_LRC = 5,
};

// A source of received bytes: 0 and *byte, 1 when none came within ms, another
// value on failure. show (when not NULL) is told the whole seconds left.
typedef int (*FrameByteSource)(void* context, uint8_t* byte, int ms);

// Reads bytes until STX, then the rest of one frame, within limitMs: FRAME_OK with
// the data in buffer and *outLength, else the failure. Never writes past capacity.
int SerialFrameRead(FrameByteSource source, void* context, uint8_t* buffer, int capacity, uint32_t limitMs,
                    void (*show)(int seconds), int* outLength, int* detail);

// Sends data as one frame on the serial link's port: 0; -6 over 1024 bytes (nothing
// sent); 22 when the port failed (shown).
int SerialSendFramed(const uint8_t* data, int length);
// Receives one frame on the serial link's port within limitSeconds: 0 and the data;
// else 22 after the error screen (no reply, framing error, wrong LRC).
int SerialRecvFramed(uint8_t* buffer, int capacity, int limitSeconds, int* outLength);
