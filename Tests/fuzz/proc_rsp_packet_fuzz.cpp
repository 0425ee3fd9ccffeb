// Fuzzes the reply check with arbitrary replies to a purchase request: nothing
// is read past the received count, a refused reply leaves the record exactly as
// it was, and an accepted one answers the request (0210, the same trace number
// and terminal, a response code). The store holds the MAC key of the seed
// replies (see purchase_request.h), so replies with a MAC are taken too.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "PacketExchange.h"
#include "TranObj.h"
#include "purchase_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TranObj request, rec;
  static PacketBuffers pk;
  static const bool ready = (fuzz::MakeKeyedHome("proc_rsp"), true);
  (void)ready;
  if (size > PACKET_BUFF_SIZE) return 0;
  fuzz::MakePurchaseRequest(&request, 4);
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
