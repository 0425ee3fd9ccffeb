// Packet exchange with the host: frames the request of a transaction record
// (TPDU, ISO 8583 message, retail MAC), sends it over the open link, receives
// the reply and accepts it only when it answers this request, then unpacks it
// over the record. Around the send it keeps the reversal queue, the trace
// number and the count of link failures.
#pragma once

#include <stdint.h>

#include "TranObj.h"

// Results of an exchange (CommResult).
#define COMM_DONE 0                // exchange done, reply unpacked
#define COMM_NOT_BUILT 4           // request not built, nothing sent
#define COMM_LINK_FAILED 5         // no link, or the send reported a link status
#define COMM_SEND_ERROR 6          // other send error
#define COMM_NO_REPLY 7            // no usable reply
#define COMM_NO_REPLY_PREFIXED 23  // no usable reply on a length-prefixed medium
#define COMM_REVERSAL_PENDING 9    // a queued reversal was not delivered first
#define COMM_ADVICE_PENDING 20     // a queued advice was not delivered first

#define PACKET_BUFF_SIZE 1024

// The two packet buffers of one exchange. The user-interface thread uses the
// globals below; the pending-transaction worker has buffers of its own.
typedef struct PacketBuffers {
  unsigned char sSendPacketBuff[PACKET_BUFF_SIZE];
  uint16_t usSendPacketLen;
  unsigned char sRecvPacketBuff[PACKET_BUFF_SIZE];
  uint32_t usRecvPacketLen;  // reply length once the length prefix is removed
} PacketBuffers;

extern PacketBuffers g_PacketBuffers;
// The buffers of g_PacketBuffers under their own names.
extern unsigned char (&sSendPacketBuff)[PACKET_BUFF_SIZE];
extern uint16_t& usSendPacketLen;
extern unsigned char (&sRecvPacketBuff)[PACKET_BUFF_SIZE];
extern uint32_t& usRecvPacketLen;

// Link-status send failures since start-up; the sixth reboots the terminal.
extern int32_t m_Count_E_Connect;

// 1 for the send statuses of the link-failure band, 243 to 255: the link failed
// under the send. Two of them, COMMS_SEND_LINK_DOWN and COMMS_SEND_NO_LINK, mean
// that nothing left the terminal; after any other the host may hold the request.
int IsLinkFailureStatus(unsigned char status);
// 1 for the transaction types that are host requests and advance the trace
// number: purchase, balance, voucher, bill, top-up and the four terminal
// management types (TRANS_KEY_INJECTION to TRANS_SET_SHEBA).
int IsHostRequestType(int transType);
// 1 for the financial types queued for reversal: purchase, voucher, bill, top-up.
int IsReversibleType(int transType);

// Frames the request of the record into the send buffer (TPDU, packed
// message, MAC; no length prefix). 0, or the negative packing result (-1 also
// for an empty message type): nothing is framed then, usSendPacketLen 0.
int MakeReqPacket(void);
int MakeReqPacket(TranObj* rec, PacketBuffers* pk);

// The MAC key of a request of the given type into key (17 bytes, cleared first,
// 16 key bytes): the provisioned MasterKey for key injection, else
// TERMINAL.SEC_M.
// Release twin: see Source/Legacy
void GetRequestMacKey(int transType, unsigned char* key);

// Shows the sending picture (unless the pending-transaction worker runs or the
// type is TRANS_PURCHASE_REVERSAL or TRANS_OTHER_REVERSAL), then Comms_Send.
// The send status (0 sent).
unsigned char SendPacket(const unsigned char* buffer, int length);
unsigned char SendPacket(const TranObj* rec, const unsigned char* buffer, int length);
// Shows the receiving picture likewise, then Comms_Recv into buffer (size
// bytes, at most 1024 are asked). The count: 0 or less means no reply. Writes
// its diagnostic line (type and count; never the message bytes in the clear).
int RecvPacket(unsigned char* buffer, int size);
int RecvPacket(const TranObj* rec, unsigned char* buffer, int size);
// The diagnostic RecvPacket writes after Comms_Recv.
// Release twin: see Source/Legacy
void RecvPacketDump(const TranObj* rec, const unsigned char* buffer, int count);

// Whether a reply (TPDU stripped: message type, bitmap, fields, optional MAC)
// of len bytes answers the request in req: its own bitmap carries bit 39 and
// no secondary bitmap, its message type answers the request's (0200 -> 0210,
// 0100 -> 0110, 0220 -> 0230, 0420 -> 0430, 0800 -> 0810), it unpacks whole,
// field 11 is echoed, fields 3 and 41 too when both carry them, and with bit
// 64 its last 8 bytes are the MAC of the bytes before them under the request's
// key. On 1 the unpacked reply is in *out (a copy of req with the reply's
// fields over it); on 0 *out holds nothing meaningful.
int IsReplyUsable(const TranObj* req, const unsigned char* msg, int len, TranObj* out);

// Checks the reply in the receive buffer (usRecvPacketLen bytes, 5-byte TPDU
// first) and, when usable, commits it into the record. 0 usable, -1 otherwise
// (the record unchanged).
int ProcRspPacket(void);
int ProcRspPacket(TranObj* rec, PacketBuffers* pk);

// The exchange of every financial request, reversal and advice over the link
// the connection worker opened: 0, 4, 5, 6, 7 or 23. bSave 1 for new requests
// and advices (queued for reversal when financial, trace advanced), 0 for a
// queued reversal; flag goes to ExchangeFlagStep first (every caller but the
// retry of a lost reply passes 1). A usable reply (code other than 91 for the
// financial types) removes the reversal copies of the request it answers only.
int SendRecvPacket(int bSave, int flag);
int SendRecvPacket(TranObj* rec, PacketBuffers* pk, int bSave, int flag);
// What the exchange's second argument does before the request is framed: in
// this release nothing; QELPOS-legacy steps the trace number back for 0, so a
// retry goes out under the number of the attempt it repeats.
// Release twin: see Source/Legacy
void ExchangeFlagStep(int flag);

// The exchange of the terminal management operations: connects first unless
// bNoConnect, queues nothing, advances nothing: 0, 4, 5, 6 or 7.
int SendRecvPacketPlain(int bNoConnect);
