// Framing of packets on the host link: the 2-byte big-endian length that the
// prefixed media put in front of every packet, added to a request before it is
// sent and taken off a reply before the codec reads it. Works on the packet
// buffers only: no socket, no store, no screen.
#pragma once

#include "PacketExchange.h"
#include "TranObj.h"

// 1 for the media that put a 2-byte big-endian length before every packet
// (COMMS_MEDIA_IP, COMMS_MEDIA_TMS_GPRS, COMMS_MEDIA_GPRS and COMMS_MEDIA_WIFI);
// 0 for dial-up, where the platform frames it.
int IsPrefixedMedium(int nCommType);

// Inserts the big-endian length in front of the framed request in the send
// buffer on the prefixed media (usSendPacketLen grows by 2; MakeReqPacket
// leaves room for it). The length to send.
int AddLengthPrefix(const TranObj* rec, PacketBuffers* pk);

// Takes the reply of count bytes (as Comms_Recv counted them; more than the
// buffer holds counts as a full buffer) from the receive buffer: on the
// prefixed media the 2-byte length gives the reply, which is moved to the
// front of the buffer; bytes after it are ignored. 0 with usRecvPacketLen set
// to the reply's length, or -1 with usRecvPacketLen 0 when nothing usable came
// (no bytes, half a length, or a length larger than what came after it).
int TakeReply(const TranObj* rec, PacketBuffers* pk, int count);
