// The online procedure: queue delivery, the exchange, the reply's handlers,
// journal and advice, the clock from the host and the failure pictures.
#include "OnlineProc.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Bitmap.h"
#include "Calendar.h"
#include "Connection.h"
#include "Des.h"
#include "IdleScreen.h"
#include "MasterKeys.h"
#include "MessageScreens.h"
#include "PacketExchange.h"
#include "PrinterAccess.h"
#include "QELUIDisplay.h"
#include "RecordFiles.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "Tlv.h"
#include "WifiScan.h"
#include "Workers.h"
#include "config.h"
#include "config_batch.h"

// Runs one host transaction from the queues to the screen. OnlineCommProcBasic first delivers what
// earlier transactions left, then exchanges the packet for g_TranObj, and on result 0 lets
// ProcTranResponse act on the reply before journal, clock and advice follow. Outside types 36 to
// 39 its failures set bIsRelease, so that the next close drops a GPRS link too. The flag below
// becomes 1 after an exchange and returns to 0 only for an approved reply; types 36 to 39 and
// result 6 leave it as it was.
int m_bIsCheck400220 = 0;

namespace {

int g_WorkingKeysStored = 0;

int IsQueuedType(int type) {
  return type == TRANS_PURCHASE || type == TRANS_VOUCHER || type == TRANS_BILL || type == TRANS_TOPUP;
}
int IsApproved(const TranObj* t) { return memcmp(t->szResultCode, "00", 2) == 0; }

void DrawWholeScreen(const char* picture) {
  DispPicture(0, 0, 320, 216, picture);
  DispFlip();
}

int IsHexText(const char* text, int n) {
  for (int i = 0; i < n; ++i) {
    char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return 0;
  }
  return 1;
}

int IsDigits(const char* text, int n) {
  for (int i = 0; i < n; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  return 1;
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYearGreg(year) ? 29 : days[month - 1];
}

int SetClockFromReply(int keep) {
  char today[9] = {0}, now[7] = {0};
  GetDateTimeText(today, now);
  // IsoUnpack leaves the buffers of absent fields untouched, so the two bits are needed to tell a
  // host time from older content.
  if (!BitmapTestBit(g_TranObj.IsoFields.ucBitMap, 12) || !BitmapTestBit(g_TranObj.IsoFields.ucBitMap, 13)) return -1;
  char text[13];
  if (MakeHostDateTime(g_TranObj.IsoFields.szLocalTime, g_TranObj.IsoFields.szLocalDate, today, text) != 0) {
    printf("host date/time not valid: clock kept\n");
    return -1;
  }
  if (SetDateTimeText(text) != 0) return -1;
  if (keep) memcpy(g_TranObj.szHostDateTime, text, sizeof g_TranObj.szHostDateTime);
  return 0;
}

}  // namespace

// The host's date has no year, so the year is chosen by distance: with today 20240102 and 1231 the
// candidates 2023, 2024 and 2025 lie 2, 364 and 729 days away, and 235950 gives 231231235950.
int MakeHostDateTime(const char* hhmmss, const char* mmdd, const char* today, char* out) {
  if (strlen(hhmmss) != 6 || !IsDigits(hhmmss, 6) || IsValidTimeHHMMSS(hhmmss) != 0) return -1;
  if (strlen(mmdd) != 4 || !IsDigits(mmdd, 4) || strlen(today) != 8 || !IsDigits(today, 8)) return -1;
  int month = (mmdd[0] - '0') * 10 + (mmdd[1] - '0');
  int day = (mmdd[2] - '0') * 10 + (mmdd[3] - '0');
  if (month < 1 || month > 12 || day < 1) return -1;
  int year = atoi(today) / 10000;
  int todayNumber = GregorianDayNumber(year, atoi(today) / 100 % 100, atoi(today) % 100);
  // The year among last, this and next that puts the host's day nearest today.
  int best = -1, bestDistance = 0;
  for (int y = year - 1; y <= year + 1; ++y) {
    // 29 February is tried only in leap years; when none of the three is one, best stays -1 and
    // the reading is refused.
    if (day > DaysInMonth(y, month)) continue;
    int distance = abs(GregorianDayNumber(y, month, day) - todayNumber);
    if (best < 0 || distance < bestDistance) {
      best = y;
      bestDistance = distance;
    }
  }
  // A day more than half a year away is no clock reading.
  if (best < 2000 || best > 2099 || bestDistance > 183) return -1;
  // Writes 12 digits, year first, and a terminator, so out needs 13 bytes. The limit to 2000-2099
  // keeps the two-digit year unambiguous.
  snprintf(out, 13, "%02d%.4s%.6s", best % 100, mmdd, hhmmss);
  return 0;
}

int SetTimeFromResponse(void) { return SetClockFromReply(1); }
int SetTimeFromHost(void) { return SetClockFromReply(0); }

void SaveVoucherFromResponse(const char* text, int length) {
  memset(g_TranObj.szVoucherSerial, 0, sizeof g_TranObj.szVoucherSerial);
  FindTlvFieldCut(text, length, TAG_VOUCHER_SERIAL, g_TranObj.szVoucherSerial, sizeof g_TranObj.szVoucherSerial);
  memset(g_TranObj.szVoucherPin, 0, sizeof g_TranObj.szVoucherPin);
  FindTlvFieldCut(text, length, TAG_VOUCHER_PIN, g_TranObj.szVoucherPin, sizeof g_TranObj.szVoucherPin);
  printf("voucher serial: %s\n", g_TranObj.szVoucherSerial);
}

int SaveWorkingKeysFromResponse(const char* text, int length) {
  static const int tags[3] = {TAG_MAC_KEY, TAG_PIN_KEY, TAG_DATA_KEY};
  static const char* const names[3] = {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"};
  unsigned char keys[3][16];
  char hex[129];
  int ok = 1;
  for (int i = 0; i < 3 && ok; ++i) {
    int n = FindTlvFieldCut(text, length, tags[i], hex, sizeof hex);
    ok = n == 32 && IsHexText(hex, 32) && HexToBinN(keys[i], hex, 32) == 16;
    if (ok) TripleDesDecrypt16(keys[i], tags[i] == TAG_PIN_KEY ? MasterKey_Pin : MasterKey);
  }
  explicit_bzero(hex, sizeof hex);
  if (ok) {
    // The keys take effect with the confirmation of the key injection (the
    // identifiers, TERMINAL.NEEDTMS "1" and FACTORYMODE "0", which KeyInjection's
    // confirm step then finds in place) in one store write: a power cut leaves
    // the old keys or the new ones, never keys of two injections that NEEDTMS
    // would mark as good.
    CfgBatchBegin();
    for (int i = 0; i < 3; ++i) PutCfgData(names[i], keys[i], 16);
    StoreTmsConfirmation();
    CfgBatchCommit();
  }
  explicit_bzero(keys, sizeof keys);
  g_WorkingKeysStored = ok;
  if (!ok) {
    printf("working keys not stored: tags 45, 46 and 47 must each hold 32 hex digits\n");
    UiShowMessage(MSG_ERROR_CONNECT, NULL, NULL, NULL, 2000);
    return 0;
  }
  return 1;
}

int WorkingKeysStored(void) { return g_WorkingKeysStored; }

void ProcTranResponse(void) {
  memcpy(g_TranObj.szResultCode, g_TranObj.IsoFields.szRespCode, 2);
  const uint8_t* field = g_TranObj.IsoFields.ucField48;
  int length = (field[0] << 8) | field[1];
  if (length > (int)sizeof g_TranObj.IsoFields.ucField48 - 2) length = sizeof g_TranObj.IsoFields.ucField48 - 2;
  char text[sizeof g_TranObj.IsoFields.ucField48];
  memcpy(text, field + 2, length);
  text[length] = '\0';
  length = (int)strlen(text);
  int type = g_TranObj.TransType;
  if (type == TRANS_KEY_INJECTION) g_WorkingKeysStored = 0;
  if (length > 0) {
    int approved = IsApproved(&g_TranObj);
    if (type == TRANS_KEY_INJECTION && approved) {
      SaveWorkingKeysFromResponse(text, length);
    } else if (type == TRANS_GET_PARAM && approved) {
      SaveTerminalInfoFromResponse(text, length);
    } else if (type == TRANS_GET_SHEBA && approved) {
      SaveShebaListFromResponse(text, length);
    } else if (type == TRANS_VOUCHER) {
      if (approved)
        SaveVoucherFromResponse(text, length);
      else
        UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000);
    }
  }
  explicit_bzero(text, sizeof text);
}

int OnlineCommProcBasic(int bAdviceInline, int bPreprint) {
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
  char now[7] = {0};
  GetDateTimeText(g_TranObj.szTranDate, now);
  int type = g_TranObj.TransType;
  if (type >= TRANS_KEY_INJECTION && type <= TRANS_SET_SHEBA) {
    int result = SendRecvPacketPlain(0);
    if (result == COMM_DONE) ProcTranResponse();
    return result;
  }
  if (bPreprint == 1) {
    ResetPrintState();
    StartPreprintThread();
  }
  int result = SendRecvPacket(1, 1);
  WaitPreprintThread();
  if (result == COMM_SEND_ERROR) {
    DrawWholeScreen("../images/Error_Send.png");
    CloseConnection(1);
    bIsRelease = 1;
    return COMM_SEND_ERROR;
  }
  m_bIsCheck400220 = 1;
  switch (result) {
    case COMM_DONE:
      g_TranObj.bOnlineDone = 1;
      ProcTranResponse();
      SetTimeFromResponse();
      if (IsApproved(&g_TranObj) && IsQueuedType(type)) {
        // Advice, journal, then the reversal copy leaves: see RecordApprovedTransaction.
        if (RecordApprovedTransaction() == 255) {
          // The approval could not be recorded: it is reversed, and the customer
          // gets the failed receipt with its refund notice.
          DrawWholeScreen("../images/Error_Receive.png");
          bIsRelease = 1;
          result = COMM_NO_REPLY;
          break;
        }
        m_bIsCheck400220 = 0;
        if (bAdviceInline == 1)
          VerifyTranProc(0);
        else
          StartPendingTransThread();
      } else {
        if (IsQueuedType(type)) SaveTransData();
        if (IsApproved(&g_TranObj)) m_bIsCheck400220 = 0;
      }
      break;
    case COMM_LINK_FAILED:
      UiShowMessage(MSG_SEND_RECEIVE, NULL, NULL, NULL, 0);
      WifiScanIfLan();
      bIsRelease = 1;
      break;
    case COMM_NO_REPLY:
    case COMM_NO_REPLY_PREFIXED:
      // No usable reply, with or without a length prefix: reported as COMM_NO_REPLY.
      DrawWholeScreen("../images/Error_Receive.png");
      bIsRelease = 1;
      result = COMM_NO_REPLY;
      break;
    default:
      UiShowMessage(MSG_ERROR, NULL, NULL, NULL, 1000);
      bIsRelease = 1;
      break;
  }
  return result;
}

int checkTMSZORVA(void) {
  char value[3] = {0};
  GetCfgData("TRANSACTION.ZORVATMS", value, sizeof value);
  if (atoi(value) == 0) return 0;
  // With both queues empty no connection is made. The 1 returned here and at the end says only
  // that the setting is not zero, not that a delivery worked.
  if (Journal_GetCount(JOURNAL_REVERSAL) <= 0 && Journal_GetCount(JOURNAL_CONF_ADVICE) <= 0) return 1;
  StartPreDial();
  ReversalTranProc(0);
  VerifyTranProc(0);
  // Forced, because a GPRS link could otherwise stay up after this delivery.
  CloseConnection(1);
  ResetTranObj();
  IdleScreen();
  return 1;
}
