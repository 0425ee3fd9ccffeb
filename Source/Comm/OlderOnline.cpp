// The older online procedures (see OlderOnline.h).
#include "OlderOnline.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Calendar.h"
#include "ConfigAccess.h"
#include "Connection.h"
#include "Framing.h"
#include "HexBcd.h"
#include "MessageScreens.h"
#include "OnlineProc.h"
#include "PacketExchange.h"
#include "PrinterAccess.h"
#include "QELUIDisplay.h"
#include "RequestBuilders.h"
#include "SaleHostChoice.h"
#include "SaleTypes.h"
#include "StoreForward.h"
#include "TransReceipt.h"
#include "WifiScan.h"
#include "Workers.h"
#include "comms.h"
#include "config.h"

namespace {

const char kConnectingText[] = "در حال برقراری ارتباط";
const char kMemoryFailedText[] = "حافظه پایانه دچار مشکل است";
const char kConnectionLostText[] = "ارتباط قطع شد";
const int kMemoryFailedMs = 20000;
const int kTypeBillChosen = TRANS_BILL_CHOSEN;
const int kTypeBillOther = 14;

void DrawWholeScreen(const char* picture) {
  DispPicture(0, 0, 320, 216, picture);
  DispFlip();
}

int IsQueuedType(int type) {
  return type == TRANS_PURCHASE || type == TRANS_VOUCHER || type == TRANS_BILL || type == TRANS_TOPUP;
}

// The bill types whose lost reply is asked again.
int IsRetriedType(int type) { return type == kTypeBillChosen || type == TRANS_BILL || type == kTypeBillOther; }

// NII and TPDU of the record's own acquirer, ACQS._AcqNo.
void SetAcquirerNiiTpdu(void) {
  char text[64];
  memset(text, 0, sizeof text);
  GetCfgData(ConfigPath("ACQS._%d.HOST.NII", (int)g_TranObj.AcqNo), text, sizeof text);
  HexStrToBin(text, g_TranObj.ucNII, 2);
  memset(text, 0, sizeof text);
  GetCfgData(ConfigPath("ACQS._%d.HOST.TPDU", (int)g_TranObj.AcqNo), text, sizeof text);
  HexStrToBin(text, g_TranObj.ucTPDU, 5);
}

// A special sale takes its card and host before the exchange.
void ApplySaleTypeHost(void) {
  char status[6];
  memset(status, 0, sizeof status);
  GetCfgData("SALE_TYPE.STATUS", status, sizeof status);
  if (atoi(status) == 0 || !g_TranObj.bSaleType) return;
  if (!g_TranObj.bKeepOwnCard) CopyTempCardToTranObj();
  if (IsSaleType2() || IsSaleType3() || IsSaleType5() || IsSaleType6() || IsSaleType7() || CheckSaleTypePredial()) {
    SetAcquirerNiiTpdu();
  } else {
    SetVasNiiTpdu();
  }
}

int IsWirelessOrIp(int commType) { return IsPrefixedMedium(commType); }

// The usable reply of the request: journal, advice and the reply's other effects.
int TakeApprovedOrAnswered(int bAdviceInline) {
  int type = g_TranObj.TransType;
  g_TranObj.bOnlineDone = 1;
  ProcTranResponse();
  SaveLastTicket(&g_TranObj);
  SetTimeFromResponse();
  if (memcmp(g_TranObj.szResultCode, "00", 2) != 0) return COMM_DONE;
  m_bIsCheck400220 = 0;
  if (IsRefInvoiceType(type)) IncRefInvoice();
  if (!IsQueuedType(type)) return COMM_DONE;
  // Advice, journal, then the reversal copies leave: see RecordApprovedTransaction.
  if (RecordApprovedTransaction() == 255) {
    UiShowMessage(MSG_ERROR, NULL, kMemoryFailedText, NULL, kMemoryFailedMs);
    bIsRelease = 1;
    return COMM_MEMORY_FAILED;
  }
  if (bAdviceInline == 1)
    VerifyTranProc(0);
  else
    StartPendingTransThread();
  return COMM_DONE;
}

int Exchange(int bAdviceInline) {
  int type = g_TranObj.TransType;
  int flag = 1;
  int retried = 0;
  for (;;) {
    int result = SendRecvPacket(1, flag);
    if (result == COMM_SEND_ERROR) {
      DrawWholeScreen("../images/Error_Send.png");
      CloseConnection(1);
      bIsRelease = 1;
      return COMM_SEND_ERROR;
    }
    m_bIsCheck400220 = 1;
    if (result == COMM_LINK_FAILED) {
      UiShowMessage(MSG_SEND_RECEIVE, NULL, NULL, NULL, 0);
      if (IsWirelessOrIp(g_TranObj.nCommType)) WifiScanIfLan();
      bIsRelease = 1;
      return result;
    }
    m_Count_E_Connect = 0;
    switch (result) {
      case COMM_DONE: return TakeApprovedOrAnswered(bAdviceInline);
      case COMM_NOT_BUILT: UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000); break;
      case COMM_NO_REPLY: DrawWholeScreen("../images/Error_Receive.png"); break;
      case COMM_NO_REPLY_PREFIXED:
        if (IsPrefixedMedium(g_TranObj.nCommType) && !retried && type != TRANS_TOPUP) {
          // The link may be what lost the reply: a new one is made for the retry.
          CloseConnectionQuiet(1);
          StartPreDial();
          retried = 1;
          if (IsRetriedType(type) || g_TranObj.bTranExtraData) {
            printf("OnlineCommProc: type %d, trace %.6s: no reply, asked again\n", type, g_TranObj.IsoFields.szTraceNo);
            flag = 0;
            continue;
          }
        }
        DrawWholeScreen("../images/Error_Receive.png");
        result = COMM_NO_REPLY;
        break;
      default: UiShowMessage(MSG_ERROR, NULL, kConnectionLostText, NULL, 1000); break;
    }
    bIsRelease = 1;
    return result;
  }
}

}  // namespace

void IncRefInvoice(void) { SetCfgInt("INTERNAL.REFINVOICE", GetCfgInt("INTERNAL.REFINVOICE") + 1); }

int OnlineCommProc(int bAdviceInline, int bPreprint) {
  LoadShiftNo();
  memcpy(&g_BkupTranObj, &g_TranObj, sizeof g_TranObj);
  DispCls();
  UiShowMessage(MSG_SEND_RECEIVE, NULL, kConnectingText, NULL, 0);
  if (!ReversalTranProc(1)) {
    ShowQueueNotDeliveredMessage();
    bIsRelease = 1;
    return COMM_REVERSAL_PENDING;
  }
  if (!VerifyTranProc(0)) {
    ShowQueueNotDeliveredMessage();
    bIsRelease = 1;
    return COMM_ADVICE_PENDING;
  }
  if (bPreprint == 1) {
    ResetPrintState();
    StartPreprintThread();
  }
  ApplySaleTypeHost();
  char now[7] = {0};
  GetDateTimeText(g_TranObj.szTranDate, now);
  int result = Exchange(bAdviceInline);
  WaitPreprintThread();
  return result;
}

int OnlineCommProc(void) { return OnlineCommProc(0, 0); }

int SendRecvPacketTMSZORVA(void) {
  TranObj* rec = &g_TranObj;
  PacketBuffers* pk = &g_PacketBuffers;
  WaitPredialThread();
  if (MakeReqPacket(rec, pk) != 0) return COMM_NOT_BUILT;
  if (ConnectToHost(1) != 0) return COMM_LINK_FAILED;
  int length = AddLengthPrefix(rec, pk);
  unsigned char status = SendPacket(rec, pk->sSendPacketBuff, length);
  printf("SendRecvPacketTMSZORVA: type %d, trace %.6s, send status %u\n", (int)rec->TransType, rec->IsoFields.szTraceNo,
         (unsigned)status);
  if (status != COMMS_SENT) return COMM_SEND_ERROR;
  int count = RecvPacket(rec, pk->sRecvPacketBuff, PACKET_BUFF_SIZE);
  int type = rec->TransType;
  int exempt = type == kTypeBillChosen || type == 11 || type == TRANS_BILL || type == kTypeBillOther;
  if (IsPrefixedMedium(rec->nCommType) && !exempt) {
    // The reply must be whole and alone: its length and the two bytes of the
    // length itself are all that arrived.
    int declared = count >= 2 ? (pk->sRecvPacketBuff[0] << 8) | pk->sRecvPacketBuff[1] : -1;
    if (count < 2 || declared + 2 != count) {
      printf("SendRecvPacketTMSZORVA: %d bytes for a length of %d\n", count, declared);
      return COMM_NO_REPLY;
    }
  }
  if (TakeReply(rec, pk, count) != 0 || ProcRspPacket(rec, pk) != 0) return COMM_NO_REPLY;
  return COMM_DONE;
}

int OnlineCommProcTMSZORVA(void) {
  int result = SendRecvPacketTMSZORVA();
  if (result != COMM_DONE) {
    bIsRelease = 1;
    UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000);
    return result;
  }
  ProcTranResponse();
  return result;
}

int BillPayCommProc(void) {
  PrepPkt_BILLPAYT_PAYMENT();
  int result = SendRecvPacket(1, 1);
  if (result != COMM_DONE) {
    bIsRelease = 1;
    UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000);
  }
  return result;
}
