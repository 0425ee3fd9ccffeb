// Fuzz target: the serial frame reader on arbitrary received bytes and an
// arbitrary buffer capacity. It never writes past the capacity; an accepted frame
// has a BCD length of at most 1024 and the capacity, and building a frame of the
// data it returned gives back exactly the bytes it consumed from STX on.
//
// Input: bytes 0-1 the capacity (big-endian, 0 to 2047); the rest is what the port
// received. When the bytes run out the port reports a read failure.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "SerialFrame.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at;
};

int Next(void* context, uint8_t* byte, int ms) {
  (void)ms;
  Bytes* b = static_cast<Bytes*>(context);
  if (b->at >= b->size) return 7;
  *byte = b->data[b->at++];
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int capacity = (data[0] << 8 | data[1]) & 0x7FF;
  Bytes in{data + 2, size - 2, 0};
  std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
  int length = -1, detail = 0;
  int rc = SerialFrameRead(Next, &in, buffer.data(), capacity, 60000, nullptr, &length, &detail);
  if (rc == FRAME_READ_ERROR && detail != 7) abort();
  if (rc != FRAME_OK) return 0;
  if (length < 0 || length > capacity || length > SERIAL_FRAME_MAX_DATA) abort();
  // The frame ends where the reader stopped; rebuilt from its data it is the same.
  std::vector<uint8_t> frame(size_t(length) + 5);
  if (SerialFrameBuild(buffer.data(), length, frame.data()) != length + 5) abort();
  size_t start = in.at - frame.size();
  if (memcmp(in.data + start, frame.data(), frame.size()) != 0) abort();
  return 0;
}
