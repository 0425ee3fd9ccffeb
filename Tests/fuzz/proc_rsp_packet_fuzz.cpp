// Fuzzes the reply check with arbitrary replies to a purchase request: nothing
// is read past the received count, a refused reply leaves the record exactly as
// it was, and an accepted one answers the request (0210, the same trace number
// and terminal, a response code).
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "PacketExchange.h"
#include "TranObj.h"
#include "comms.h"

namespace {

void MakeRequest(TranObj* t) {
  static const unsigned char bitmap[8] = {0x70, 0x38, 0x05, 0x80, 0x20, 0x81, 0x90, 0x05};
  memset(t, 0, sizeof *t);
  t->TransType = TRANS_PURCHASE;
  t->nCommType = COMMS_MEDIA_IP;
  IsoFieldBuffers& f = t->IsoFields;
  strcpy(f.szMsgCode, "0200");
  memcpy(f.ucBitMap, bitmap, 8);
  strcpy(f.szPan, "5894631234567890");
  strcpy(f.szProcCode, "000000");
  strcpy(f.szAmount, "000000050000");
  strcpy(f.szTraceNo, "000123");
  strcpy(f.szTermId, "12345678");
  memcpy(t->szResultCode, "-3", 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TranObj request, rec;
  static PacketBuffers pk;
  if (size > PACKET_BUFF_SIZE) return 0;
  MakeRequest(&request);
  rec = request;
  memset(&pk, 0, sizeof pk);
  // The reply sits at the start of a buffer whose remainder is poisoned with a
  // valid-looking tail, so a read past the count would change the outcome.
  memset(pk.sRecvPacketBuff, 0x30, sizeof pk.sRecvPacketBuff);
  memcpy(pk.sRecvPacketBuff, data, size);
  pk.usRecvPacketLen = uint32_t(size);
  int r = ProcRspPacket(&rec, &pk);
  if (r != 0) {
    if (r != -1 || memcmp(&rec, &request, sizeof rec) != 0) __builtin_trap();
    return 0;
  }
  const IsoFieldBuffers& f = rec.IsoFields;
  if (strcmp(f.szMsgCode, "0210") != 0 || strcmp(f.szTraceNo, "000123") != 0) __builtin_trap();
  if (strcmp(f.szTermId, "12345678") != 0 || f.szRespCode[0] == '\0') __builtin_trap();
  return 0;
}
