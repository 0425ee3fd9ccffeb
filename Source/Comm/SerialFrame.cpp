// The serial frame of the older communication library, on the port of the link.
#include "SerialFrame.h"

#include <string.h>

#include "CommLibrary.h"
#include "LinkMessages.h"
#include "lcd.h"
#include "port.h"
#include "sys.h"

int SerialFrameBuild(const uint8_t* data, int length, uint8_t* frame) {
  if (length < 0 || length > SERIAL_FRAME_MAX_DATA) return -6;
  frame[0] = SERIAL_STX;
  frame[1] = (uint8_t)((length / 1000) << 4 | (length / 100) % 10);
  frame[2] = (uint8_t)(((length / 10) % 10) << 4 | length % 10);
  if (length > 0) memcpy(frame + 3, data, (size_t)length);
  frame[3 + length] = SERIAL_ETX;
  uint8_t lrc = 0;
  for (int n = 1; n < length + 4; n++) lrc ^= frame[n];
  frame[4 + length] = lrc;
  return length + 5;
}

static int BcdByte(uint8_t b) {
  if ((b >> 4) > 9 || (b & 0x0F) > 9) return -1;
  return (b >> 4) * 10 + (b & 0x0F);
}

int SerialFrameRead(FrameByteSource source, void* context, uint8_t* buffer, int capacity, uint32_t limitMs,
                    void (*show)(int seconds), int* outLength, int* detail) {
  uint32_t start = sysGetTimerCount();
  int lastShown = -1;
  // Waits for one byte with the time that is left: 0, FRAME_TIMEOUT or FRAME_READ_ERROR.
  auto next = [&](uint8_t* byte) -> int {
    for (;;) {
      uint32_t spent = sysGetTimerCount() - start;
      if (spent >= limitMs) return FRAME_TIMEOUT;
      int secondsLeft = (int)((limitMs - spent + 999) / 1000);
      if (show != NULL && secondsLeft != lastShown) {
        show(secondsLeft);
        lastShown = secondsLeft;
      }
      uint32_t wait = limitMs - spent;
      int rc = source(context, byte, wait > 1000 ? 1000 : (int)wait);
      if (rc == 0) return 0;
      if (rc != 1) {
        if (detail != NULL) *detail = rc;
        return FRAME_READ_ERROR;
      }
    }
  };
  uint8_t b = 0;
  int rc;
  do {
    rc = next(&b);
    if (rc != 0) return rc;
  } while (b != SERIAL_STX);

  uint8_t len[2];
  for (int n = 0; n < 2; n++)
    if ((rc = next(&len[n])) != 0) return rc;
  int high = BcdByte(len[0]), low = BcdByte(len[1]);
  if (high < 0 || low < 0) return FRAME_BAD_LENGTH;
  int length = high * 100 + low;
  if (length > SERIAL_FRAME_MAX_DATA || length > capacity) return FRAME_BAD_LENGTH;

  uint8_t lrc = len[0] ^ len[1];
  for (int n = 0; n < length; n++) {
    if ((rc = next(&buffer[n])) != 0) return rc;
    lrc ^= buffer[n];
  }
  uint8_t etx = 0, sent = 0;
  if ((rc = next(&etx)) != 0) return rc;
  if ((rc = next(&sent)) != 0) return rc;
  if (etx != SERIAL_ETX) return FRAME_NO_ETX;
  lrc ^= etx;
  if (lrc != sent) return FRAME_BAD_LRC;
  if (outLength != NULL) *outLength = length;
  return FRAME_OK;
}

int SerialSendFramed(const uint8_t* data, int length) {
  static uint8_t s_frame[SERIAL_FRAME_MAX_DATA + 5];
  if (length > SERIAL_FRAME_MAX_DATA || length < 0 || (data == NULL && length > 0)) return -6;
  int size = SerialFrameBuild(data, length, s_frame);
  int rc = portSends(CommSerialPort(), s_frame, size);
  if (rc != 0) {
    ShowCommError(rc, 0);
    return 22;
  }
  return 0;
}

static int PortByteSource(void* context, uint8_t* byte, int ms) {
  int port = *(int*)context;
  int rc = portRecv(port, byte, ms);
  if (rc == 0) return 0;
  if (rc == 255) return 1;
  return rc;
}

int SerialRecvFramed(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  if (buffer == NULL || capacity < 0) return -1;
  int port = CommSerialPort();
  int detail = 0;
  int rc = SerialFrameRead(PortByteSource, &port, buffer, capacity,
                           (uint32_t)(limitSeconds > 0 ? limitSeconds : 1) * 1000u, DispRecvTime, outLength, &detail);
  switch (rc) {
    case FRAME_OK: return 0;
    case FRAME_TIMEOUT: ShowCommError(-3, 0); return 22;
    case FRAME_READ_ERROR: ShowCommError(detail, 0); return 22;
    case FRAME_BAD_LRC: LinkShowFailure("خطای ارتباطی", "خطای سی آر سی"); return 22;
    default: LinkShowFailure("خطای ارتباطی", NULL); return 22;
  }
}
