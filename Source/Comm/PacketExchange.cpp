// Packet exchange with the host: framing, send and receive, the reply check and
// the bookkeeping of the reversal queue, the trace number and link failures.
#include "PacketExchange.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Connection.h"
#include "Des.h"
#include "Framing.h"
#include "IsoCodec.h"
#include "IsoFieldTable.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "StoreForward.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"
#include "sys.h"

PacketBuffers g_PacketBuffers;
unsigned char (&sSendPacketBuff)[PACKET_BUFF_SIZE] = g_PacketBuffers.sSendPacketBuff;
uint16_t& usSendPacketLen = g_PacketBuffers.usSendPacketLen;
unsigned char (&sRecvPacketBuff)[PACKET_BUFF_SIZE] = g_PacketBuffers.sRecvPacketBuff;
uint32_t& usRecvPacketLen = g_PacketBuffers.usRecvPacketLen;

int32_t m_Count_E_Connect = 0;

namespace {

const int kTpduLen = 5;
const int kMacLen = 8;
const int kPrefixLen = 2;
// The send statuses from this one up report a failure of the link.
const unsigned char kFirstLinkFailureStatus = 243;
// Room for the packed message: the packet also carries the TPDU and the MAC,
// and the length prefix is inserted in front of it in the same buffer.
const int kMaxMessage = PACKET_BUFF_SIZE - kPrefixLen - kTpduLen - kMacLen;

int BitSet(const unsigned char* bitmap, int n) { return (bitmap[(n - 1) / 8] & (0x80 >> ((n - 1) % 8))) != 0; }

// The message type that answers the request's, or NULL when none does.
const char* AnswerType(const char* request) {
  static const char* const pairs[][2] = {
      {"0200", "0210"}, {"0100", "0110"}, {"0220", "0230"}, {"0420", "0430"}, {"0800", "0810"}};
  for (const auto& p : pairs) {
    if (strcmp(request, p[0]) == 0) return p[1];
  }
  return NULL;
}

// Message type text "nnnn" as its two BCD bytes.
void TypeBytes(const char* text, unsigned char* out) {
  out[0] = (unsigned char)(((text[0] - '0') << 4) | (text[1] - '0'));
  out[1] = (unsigned char)(((text[2] - '0') << 4) | (text[3] - '0'));
}

// Removes the reversal copy this exchange appended before a send that did not
// happen: it is the last record of REVERSAL.DB.
void DropLastReversal(void) {
  int count = Journal_GetCount(JOURNAL_REVERSAL);
  if (count > 0) Journal_Delete(JOURNAL_REVERSAL, count - 1);
}

int DrawsNoPictures(const TranObj* rec) {
  return bIsThreadIsAlive.load() != 0 || rec->TransType == TRANS_PURCHASE_REVERSAL ||
         rec->TransType == TRANS_OTHER_REVERSAL;
}

}  // namespace

int IsLinkFailureStatus(unsigned char status) { return status >= kFirstLinkFailureStatus; }

int IsHostRequestType(int transType) {
  switch (transType) {
    case TRANS_PURCHASE:
    case TRANS_BALANCE:
    case TRANS_VOUCHER:
    case TRANS_BILL:
    case TRANS_TOPUP:
    case TRANS_KEY_INJECTION:
    case TRANS_GET_PARAM:
    case TRANS_GET_SHEBA:
    case TRANS_SET_SHEBA: return 1;
    default: return 0;
  }
}

int IsReversibleType(int transType) {
  return transType == TRANS_PURCHASE || transType == TRANS_VOUCHER || transType == TRANS_BILL ||
         transType == TRANS_TOPUP;
}

int MakeReqPacket(TranObj* rec, PacketBuffers* pk) {
  IsoFieldBuffers* f = &rec->IsoFields;
  // Reversals and advices keep the trace number they were stored with.
  if (strcmp(f->szMsgCode, "0220") != 0 && strcmp(f->szMsgCode, "0420") != 0) {
    snprintf(f->szTraceNo, sizeof f->szTraceNo, "%06d", GetCfgInt("TRANSACTION.STAN"));
  }
  memcpy(f->ucNIIField, rec->ucNII, sizeof rec->ucNII);
  memset(pk->sSendPacketBuff, 0, sizeof pk->sSendPacketBuff);
  memset(pk->sRecvPacketBuff, 0, sizeof pk->sRecvPacketBuff);
  pk->usSendPacketLen = 0;
  pk->usRecvPacketLen = 0;

  unsigned char* message = pk->sSendPacketBuff + kTpduLen;
  int len = 0;
  int r = IsoPack(g_IsoFieldDefinition, f, message, kMaxMessage, &len);
  if (r != 1 || len <= 0) {
    // Only a whole message is sent: an empty message type is refused as well.
    memset(pk->sSendPacketBuff, 0, sizeof pk->sSendPacketBuff);
    return r < 0 ? r : -1;
  }
  memcpy(pk->sSendPacketBuff, rec->ucTPDU, kTpduLen);

  unsigned char key[17];
  GetRequestMacKey(rec->TransType, key);
  unsigned char mac[kMacLen];
  CalcRetailMac(mac, message, len, key);
  explicit_bzero(key, sizeof key);
  memcpy(message + len, mac, kMacLen);
  memcpy(f->ucMac, mac, kMacLen);
  pk->usSendPacketLen = (uint16_t)(kTpduLen + len + kMacLen);
  return 0;
}

int MakeReqPacket(void) { return MakeReqPacket(&g_TranObj, &g_PacketBuffers); }

unsigned char SendPacket(const TranObj* rec, const unsigned char* buffer, int length) {
  if (!DrawsNoPictures(rec)) UiShowMessage(MSG_SEND_DATA, NULL, NULL, NULL, 0);
  return Comms_Send(buffer, length);
}

unsigned char SendPacket(const unsigned char* buffer, int length) { return SendPacket(&g_TranObj, buffer, length); }

int RecvPacket(const TranObj* rec, unsigned char* buffer, int size) {
  if (!DrawsNoPictures(rec)) UiShowMessage(MSG_RECEIVE_DATA, NULL, NULL, NULL, 0);
  if (size > PACKET_BUFF_SIZE) size = PACKET_BUFF_SIZE;
  int count = Comms_Recv(buffer, size);
  if (count > size) count = size;
  RecvPacketDump(rec, buffer, count);
  return count;
}

int RecvPacket(unsigned char* buffer, int size) { return RecvPacket(&g_TranObj, buffer, size); }

int IsReplyUsable(const TranObj* req, const unsigned char* msg, int len, TranObj* out) {
  // Message type and primary bitmap, judged on the raw bytes first.
  if (msg == NULL || len < 10) return 0;
  const unsigned char* bitmap = msg + 2;
  if (BitSet(bitmap, 1) || !BitSet(bitmap, 39) || !BitSet(bitmap, 11)) return 0;
  const char* answer = AnswerType(req->IsoFields.szMsgCode);
  if (answer == NULL) return 0;
  unsigned char type[2];
  TypeBytes(answer, type);
  if (msg[0] != type[0] || msg[1] != type[1]) return 0;

  int body = len;
  if (BitSet(bitmap, 64)) {
    // The last 8 bytes are the MAC of the bytes before them.
    body = len - kMacLen;
    if (body < 10) return 0;
    unsigned char key[17];
    unsigned char mac[kMacLen];
    GetRequestMacKey(req->TransType, key);
    CalcRetailMac(mac, msg, body, key);
    explicit_bzero(key, sizeof key);
    if (memcmp(mac, msg + body, kMacLen) != 0) return 0;
  }

  *out = *req;
  int used = 0;
  if (IsoUnpackUsed(g_IsoFieldDefinition, msg, body, &out->IsoFields, &used) != 0) return 0;
  if (used != body) return 0;
  if (strcmp(out->IsoFields.szTraceNo, req->IsoFields.szTraceNo) != 0) return 0;
  const unsigned char* reqBitmap = req->IsoFields.ucBitMap;
  // The reply is unpacked over the request: a processing code of its own would
  // replace the request's, and the reversal copy of the request, found by trace
  // number and processing code, would then outlive its approval.
  if (BitSet(bitmap, 3) && BitSet(reqBitmap, 3) && strcmp(out->IsoFields.szProcCode, req->IsoFields.szProcCode) != 0) {
    return 0;
  }
  if (BitSet(bitmap, 41) && BitSet(reqBitmap, 41) && strcmp(out->IsoFields.szTermId, req->IsoFields.szTermId) != 0) {
    return 0;
  }
  return out->IsoFields.szRespCode[0] != '\0';
}

int ProcRspPacket(TranObj* rec, PacketBuffers* pk) {
  if (pk->usRecvPacketLen < 9 || pk->usRecvPacketLen > PACKET_BUFF_SIZE) return -1;
  // The TPDU of the reply is not examined.
  static thread_local TranObj reply;
  int usable = IsReplyUsable(rec, pk->sRecvPacketBuff + kTpduLen, (int)pk->usRecvPacketLen - kTpduLen, &reply);
  if (usable) *rec = reply;
  explicit_bzero(&reply, sizeof reply);
  return usable ? 0 : -1;
}

int ProcRspPacket(void) { return ProcRspPacket(&g_TranObj, &g_PacketBuffers); }

int SendRecvPacket(TranObj* rec, PacketBuffers* pk, int bSave, int flag) {
  ExchangeFlagStep(flag);
  // The link usually comes from the connection worker (TRANSACTION.PREDIAL 'Y').
  WaitPredialThread();
  // A request takes the trace number it carries in field 11 from the stored
  // one, so the exchange moves the stored number past it. An advice carries the
  // number of the approval it confirms, which already used it up: sending it
  // takes no new one.
  int takesTrace = IsHostRequestType(rec->TransType) && strcmp(rec->IsoFields.szMsgCode, "0220") != 0;
  if (MakeReqPacket(rec, pk) != 0) {
    if (takesTrace) IncreaseTraceNo();
    printf("SendRecvPacket: type %d not built\n", (int)rec->TransType);
    return COMM_NOT_BUILT;
  }
  // Without a worker's link the exchange connects itself. A connect that fails
  // is a send with no link: nothing left the terminal, so nothing is queued and
  // the trace number stays.
  if (Comms_GetSocketHandle() < 0 && ConnectToHost(1) != 0) {
    printf("SendRecvPacket: type %d not sent: no link to the host\n", (int)rec->TransType);
    return COMM_LINK_FAILED;
  }
  int length = AddLengthPrefix(rec, pk);
  int reversible = IsReversibleType(rec->TransType);
  // The request as sent: its reply removes the reversal copies of this request only.
  char sentTrace[sizeof rec->IsoFields.szTraceNo], sentProcCode[sizeof rec->IsoFields.szProcCode];
  memcpy(sentTrace, rec->IsoFields.szTraceNo, sizeof sentTrace);
  memcpy(sentProcCode, rec->IsoFields.szProcCode, sizeof sentProcCode);
  // A queueing request is on disk before it leaves: first the trace number moves
  // past it, then its reversal copy is written. The host may approve it at once,
  // and a program that ended between the send and a later write would leave an
  // approval nobody reverses or confirms, or a queued reversal whose trace number
  // the next request would use again. Should the copy not be written, the
  // request is not sent at all.
  int advancedBeforeSend = 0, queuedBeforeSend = 0;
  if (bSave == 1 && takesTrace) {
    IncreaseTraceNo();
    advancedBeforeSend = 1;
  }
  if (bSave == 1 && reversible && strcmp(rec->IsoFields.szMsgCode, "0420") != 0) {
    if (SaveReversalTranDataOf(rec) != 0) {
      printf("SendRecvPacket: type %d not sent: reversal copy not written\n", (int)rec->TransType);
      return COMM_SEND_ERROR;
    }
    queuedBeforeSend = 1;
  }
  unsigned char status = SendPacket(rec, pk->sSendPacketBuff, length);
  printf("SendRecvPacket: type %d, trace %.6s, send status %u\n", (int)rec->TransType, rec->IsoFields.szTraceNo,
         (unsigned)status);
  if (status == COMMS_SEND_NO_LINK || status == COMMS_SEND_LINK_DOWN) {
    // Nothing left the terminal: nothing stays queued and the number is kept.
    if (queuedBeforeSend) DropLastReversal();
    if (advancedBeforeSend) DecTraceNo();
    return COMM_LINK_FAILED;
  }
  if (IsLinkFailureStatus(status)) {
    // The host may have received it: the financial request is queued for reversal.
    if (takesTrace && !advancedBeforeSend) IncreaseTraceNo();
    if (reversible && !queuedBeforeSend && strcmp(rec->IsoFields.szMsgCode, "0420") != 0) SaveReversalTranDataOf(rec);
    if (m_Count_E_Connect < 5) {
      m_Count_E_Connect++;
    } else {
      printf("SendRecvPacket: link failure %d, rebooting\n", (int)m_Count_E_Connect + 1);
      fflush(stdout);
      sys_reboot();
    }
    return COMM_LINK_FAILED;
  }
  if (status != COMMS_SENT) {
    if (queuedBeforeSend) DropLastReversal();
    if (takesTrace && !advancedBeforeSend) IncreaseTraceNo();
    return COMM_SEND_ERROR;
  }

  int prefixed = IsPrefixedMedium(rec->nCommType);
  int count = RecvPacket(rec, pk->sRecvPacketBuff, PACKET_BUFF_SIZE);
  if (TakeReply(rec, pk, count) != 0 || ProcRspPacket(rec, pk) != 0) {
    return prefixed ? COMM_NO_REPLY_PREFIXED : COMM_NO_REPLY;
  }
  if (bSave != 1) return COMM_DONE;
  rec->bRespRecv = 1;
  // An approval keeps its reversal copy until the online procedure has queued
  // its advice and journalled it (RecordApprovedTransaction).
  if (IsJournalledApproval(rec)) return COMM_DONE;
  // Other queued reversals (an earlier attempt under another trace number, a
  // request queued before this one) are not answered by this reply and stay.
  if (!(reversible && atoi(rec->IsoFields.szRespCode) == 91)) RemoveReversalCopies(sentTrace, sentProcCode);
  return COMM_DONE;
}

int SendRecvPacket(int bSave, int flag) { return SendRecvPacket(&g_TranObj, &g_PacketBuffers, bSave, flag); }

int SendRecvPacketPlain(int bNoConnect) {
  TranObj* rec = &g_TranObj;
  PacketBuffers* pk = &g_PacketBuffers;
  WaitPredialThread();
  if (MakeReqPacket(rec, pk) != 0) return COMM_NOT_BUILT;
  if (!bNoConnect && ConnectToHost(1) != 0) return COMM_LINK_FAILED;
  int length = AddLengthPrefix(rec, pk);
  unsigned char status = SendPacket(rec, pk->sSendPacketBuff, length);
  printf("SendRecvPacketPlain: type %d, trace %.6s, send status %u\n", (int)rec->TransType, rec->IsoFields.szTraceNo,
         (unsigned)status);
  if (status != COMMS_SENT) return COMM_SEND_ERROR;
  int count = RecvPacket(rec, pk->sRecvPacketBuff, PACKET_BUFF_SIZE);
  if (TakeReply(rec, pk, count) != 0 || ProcRspPacket(rec, pk) != 0) return COMM_NO_REPLY;
  return COMM_DONE;
}
