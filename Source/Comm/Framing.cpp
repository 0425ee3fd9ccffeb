// Framing of packets on the host link (see Framing.h).
#include "Framing.h"

#include <string.h>

#include "comms.h"

namespace {

const int kPrefixLen = 2;

}  // namespace

int IsPrefixedMedium(int nCommType) {
  return nCommType == COMMS_MEDIA_IP || nCommType == COMMS_MEDIA_TMS_GPRS || nCommType == COMMS_MEDIA_GPRS ||
         nCommType == COMMS_MEDIA_WIFI;
}

int AddLengthPrefix(const TranObj* rec, PacketBuffers* pk) {
  int len = pk->usSendPacketLen;
  if (!IsPrefixedMedium(rec->nCommType)) return len;
  memmove(pk->sSendPacketBuff + kPrefixLen, pk->sSendPacketBuff, len);
  pk->sSendPacketBuff[0] = (unsigned char)(len >> 8);
  pk->sSendPacketBuff[1] = (unsigned char)(len & 0xFF);
  pk->usSendPacketLen = (uint16_t)(len + kPrefixLen);
  return len + kPrefixLen;
}

int TakeReply(const TranObj* rec, PacketBuffers* pk, int count) {
  pk->usRecvPacketLen = 0;
  if (count <= 0) return -1;
  if (count > PACKET_BUFF_SIZE) count = PACKET_BUFF_SIZE;
  if (!IsPrefixedMedium(rec->nCommType)) {
    pk->usRecvPacketLen = (uint32_t)count;
    return 0;
  }
  if (count < kPrefixLen) return -1;
  int declared = (pk->sRecvPacketBuff[0] << 8) | pk->sRecvPacketBuff[1];
  if (declared > count - kPrefixLen) return -1;
  memmove(pk->sRecvPacketBuff, pk->sRecvPacketBuff + kPrefixLen, declared);
  pk->usRecvPacketLen = (uint32_t)declared;
  return 0;
}
