// Fuzz target: the reply framing and the reply check together, as an exchange
// runs them on what Comms_Recv brought in: TakeReply on arbitrary received bytes
// and count, on every medium, then ProcRspPacket against a purchase request.
// The reply the codec sees is exactly the bytes the length prefix declares (or
// the count, on dial-up) and never more than was received; a refusal leaves no
// length and the record as it was; an accepted reply answers the request. A
// request framed with AddLengthPrefix comes back whole through TakeReply.
//
// Input: byte 0 picks the medium (low 3 bits) and, with its top bit, takes the
// count from bytes 1-2 (signed, big-endian) instead of the number of bytes
// received; the rest is what was received.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "Framing.h"
#include "PacketExchange.h"
#include "TranObj.h"
#include "comms.h"
#include "purchase_request.h"

namespace {

const int kMedia[] = {
    COMMS_MEDIA_DIAL, COMMS_MEDIA_IP, COMMS_MEDIA_TMS_GPRS, COMMS_MEDIA_GPRS, COMMS_MEDIA_WIFI, COMMS_MEDIA_NONE, 0, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TranObj request, rec;
  static PacketBuffers pk;
  static unsigned char received[PACKET_BUFF_SIZE];
  static const bool ready = (fuzz::MakeKeyedHome("framing"), true);
  (void)ready;
  if (size < 1) return 0;
  const int medium = kMedia[data[0] & 7];
  const bool givenCount = (data[0] & 0x80) != 0;
  if (givenCount && size < 3) return 0;
  const size_t skip = givenCount ? 3 : 1;
  const size_t n = std::min(size - skip, sizeof received);
  const int count = givenCount ? int(int16_t(uint16_t(data[1] << 8 | data[2]))) : int(size - skip);

  fuzz::MakePurchaseRequest(&request, medium);
  rec = request;
  // What Comms_Recv wrote, the rest of the buffer poisoned with a valid-looking
  // tail, so that taking bytes past the count would change the outcome.
  memset(received, 0x30, sizeof received);
  memcpy(received, data + skip, n);
  memcpy(pk.sRecvPacketBuff, received, sizeof received);
  pk.usRecvPacketLen = 0xA5A5A5A5u;

  const int taken = TakeReply(&rec, &pk, count);
  const int held = std::min(count, PACKET_BUFF_SIZE);
  if (taken != 0) {
    if (taken != -1 || pk.usRecvPacketLen != 0) __builtin_trap();
  } else {
    if (held <= 0) __builtin_trap();
    if (IsPrefixedMedium(medium)) {
      const unsigned declared = unsigned(received[0] << 8 | received[1]);
      if (held < 2 || pk.usRecvPacketLen != declared || declared > unsigned(held - 2)) __builtin_trap();
      if (memcmp(pk.sRecvPacketBuff, received + 2, declared) != 0) __builtin_trap();
    } else {
      if (pk.usRecvPacketLen != unsigned(held) || memcmp(pk.sRecvPacketBuff, received, size_t(held)) != 0)
        __builtin_trap();
    }
    const int r = ProcRspPacket(&rec, &pk);
    if (r != 0) {
      if (r != -1 || memcmp(&rec, &request, sizeof rec) != 0) __builtin_trap();
    } else {
      const IsoFieldBuffers& f = rec.IsoFields;
      if (strcmp(f.szMsgCode, "0210") != 0 || strcmp(f.szTraceNo, "000123") != 0) __builtin_trap();
      if (strcmp(f.szTermId, "12345678") != 0 || f.szRespCode[0] == '\0') __builtin_trap();
    }
  }

  // The received bytes as a request: framed for the medium, they come back whole.
  const size_t packet = std::min(n, size_t(PACKET_BUFF_SIZE - 2));
  memset(&pk, 0, sizeof pk);
  memcpy(pk.sSendPacketBuff, received, packet);
  pk.usSendPacketLen = uint16_t(packet);
  const int sent = AddLengthPrefix(&request, &pk);
  if (sent != int(packet) + (IsPrefixedMedium(medium) ? 2 : 0) || pk.usSendPacketLen != sent) __builtin_trap();
  memcpy(pk.sRecvPacketBuff, pk.sSendPacketBuff, size_t(sent));
  if (sent == 0) return 0;  // nothing received: nothing to take
  if (TakeReply(&request, &pk, sent) != 0 || pk.usRecvPacketLen != packet) __builtin_trap();
  if (memcmp(pk.sRecvPacketBuff, received, packet) != 0) __builtin_trap();
  return 0;
}
