// The diagnostic line after a reply was received: the transaction type, the trace
// number and the byte count. The bytes themselves are not written: a reply may
// carry card data.
#include <stdio.h>

#include "PacketExchange.h"

void RecvPacketDump(const TranObj* rec, const unsigned char* buffer, int count) {
  (void)buffer;
  printf("RecvPacket: type %d, trace %.6s, count %d\n", (int)rec->TransType, rec->IsoFields.szTraceNo, count);
}
