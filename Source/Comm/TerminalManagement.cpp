// Terminal management operations: key injection, parameter download, the Sheba
// account list and the active Sheba account, each one exchange without queueing.
#include "TerminalManagement.h"

#include <stdio.h>
#include <string.h>

#include "ConfigAccess.h"
#include "ConfigPrintout.h"
#include "Connection.h"
#include "Dialogs.h"
#include "MessageScreens.h"
#include "MidTidFile.h"
#include "OnlineProc.h"
#include "RequestBuilders.h"
#include "ResponseScreen.h"
#include "SaleConfig.h"
#include "StoreForward.h"
#include "Tlv.h"
#include "TmsOutcome.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"
#include "config_batch.h"

// 1 when the stored value of key is exactly length bytes long.
static int StoredLength(const char* key, int length) {
  uint8_t buf[40];
  int n = GetCfgData(key, buf, sizeof buf);
  explicit_bzero(buf, sizeof buf);
  return n == length;
}

static int WorkingKeysInStore(void) {
  return StoredLength("TERMINAL.SEC_M", 16) && StoredLength("TERMINAL.SEC_P", 16) && StoredLength("TERMINAL.SEC_D", 16);
}

// Field 48 of the reply in g_TranObj: its text and length (bounded by the buffer).
static const char* ReplyField48(int* length) {
  const uint8_t* f = g_TranObj.IsoFields.ucField48;
  int n = f[0] << 8 | f[1];
  int room = (int)sizeof g_TranObj.IsoFields.ucField48 - 2;
  *length = n > room ? room : n;
  return (const char*)f + 2;
}

// 1 when the reply carries tags 45, 46 and 47 of exactly 32 hexadecimal digits.
static int ReplyCarriesKeys(void) {
  int length = 0;
  const char* text = ReplyField48(&length);
  const int tags[3] = {TAG_MAC_KEY, TAG_PIN_KEY, TAG_DATA_KEY};
  int ok = 1;
  for (int i = 0; i < 3 && ok; i++) {
    char value[64];
    int n = FindTlvField(text, length, tags[i], value, sizeof value);
    ok = n == 32;
    for (int j = 0; j < n && ok; j++)
      ok = (value[j] >= '0' && value[j] <= '9') || (value[j] >= 'A' && value[j] <= 'F') ||
           (value[j] >= 'a' && value[j] <= 'f');
    explicit_bzero(value, sizeof value);
  }
  return ok;
}

int IsTmsApproved(int result) { return result == 0 && memcmp(g_TranObj.szResultCode, "00", 2) == 0; }

// Stores the first n bytes of text (fewer when it ends sooner) under key; an
// empty text stores nothing.
static void StoreIdentifier(const char* key, const char* text, size_t n) {
  size_t len = strnlen(text, n);
  if (len > 0) PutCfgData(key, text, (int)len);
}

void StoreTmsConfirmation(void) {
  StoreIdentifier("ACQS._1.HOST.TID", g_TranObj.IsoFields.szTermId, 8);
  StoreIdentifier("ACQS._1.HOST.MID", g_TranObj.IsoFields.szMerchantId, 15);
  // Card transactions need working keys: the flag is set only once all three are stored.
  if (WorkingKeysInStore()) PutCfgData("TERMINAL.NEEDTMS", "1", 1);
  PutCfgData("TERMINAL.FACTORYMODE", "0", 1);
}

void ConfirmTmsSuccess(void) {
  // The identifiers and flags of one reply are stored together.
  CfgBatchBegin();
  StoreTmsConfirmation();
  CfgBatchCommit();
  SetTimeFromHost();
}

// The common opening and the exchange. -1 when terminal management is off
// (nothing done), else the result of the online procedure.
static int RunTmsExchange(int type, int shebaIdx) {
  if (checkTMSZORVA() == 0) return -1;
  g_TranObj.TransType = type;
  if (type == TRANS_SET_SHEBA) g_TranObj.nShebaIdx = shebaIdx;
  if (GetCfgFactoryMode() != 0) LoadMidTidFile();
  UiShowMessage(MSG_SEND_RECEIVE, NULL, NULL, NULL, 0);
  StartPreDialTMS();
  if (type == TRANS_KEY_INJECTION) {
    char* tid = g_TranObj.IsoFields.szTermId;
    memset(tid, 0, sizeof g_TranObj.IsoFields.szTermId);
    GetCfgData("ACQS._1.HOST.TID", tid, sizeof g_TranObj.IsoFields.szTermId);
  }
  SetCommReqField_5390();
  // Only the reply of this exchange may approve it.
  SetResultCodeMinusOne();
  return OnlineCommProcBasic(0, 0);
}

static void ShowTmsFailure(void) { UiShowMessage(MSG_ERROR_CONNECT, NULL, NULL, NULL, 2000); }

// One operation's exchange, its trace advance and its failure screens: 1 when the
// host approved it, else 0 (nothing to store).
static int RunApprovedTmsExchange(int kind) {
  int result = RunTmsExchange(kind, 0);
  if (result < 0) return 0;
  TmsAdvanceTraceAfterExchange();
  if (result != 0) {
    ShowTmsFailure();
    return 0;
  }
  if (!IsTmsApproved(result)) {
    DisplayResponse();
    return 0;
  }
  return 1;
}

int KeyInjection(void) {
  if (!RunApprovedTmsExchange(TRANS_KEY_INJECTION)) return 0;
  if (!ReplyCarriesKeys() || !WorkingKeysStored()) {
    // A reply without three whole keys stores none (its handler says so when it
    // ran); nothing is confirmed.
    int length = 0;
    ReplyField48(&length);
    if (length == 0) ShowTmsFailure();
    return 0;
  }
  ConfirmTmsSuccess();
  UiShowMessage(MSG_TRANS_OK, NULL, NULL, NULL, 2000);
  return 1;
}

int GetParam(void) {
  int result = RunTmsExchange(TRANS_GET_PARAM, 0);
  if (result < 0) return 0;
  TmsAdvanceTraceAfterExchange();
  // The identifiers held before the download, for the printout.
  char oldTid[10], oldMid[17];
  memset(oldTid, 0, sizeof oldTid);
  memset(oldMid, 0, sizeof oldMid);
  GetCfgData("ACQS._1.HOST.TID", oldTid, sizeof oldTid);
  GetCfgData("ACQS._1.HOST.MID", oldMid, sizeof oldMid);
  if (result != 0) {
    ShowTmsFailure();
    return 0;
  }
  if (!IsTmsApproved(result)) {
    DisplayResponse();
    return 0;
  }
  TmsParamSuccessBeeps();
  int print = UiShowConfirmPicture(NULL, 1, 2);
  ConfirmTmsSuccess();
  if (print == 1) PrintConfigSuccess(oldTid, oldMid);
  return 1;
}

int GetSheba(void) {
  if (!RunApprovedTmsExchange(TRANS_GET_SHEBA)) return 0;
  TmsShebaSuccessMessage();
  ConfirmTmsSuccess();
  return 1;
}

void SetSheba(int n) {
  int result = RunTmsExchange(TRANS_SET_SHEBA, n);
  // Terminal management off: nothing is sent, shown or counted.
  if (result < 0) return;
  if (result != 0) {
    ShowTmsFailure();
  } else if (!IsTmsApproved(result)) {
    DisplayResponse();
  } else {
    UiShowMessage(MSG_TRANS_OK2, NULL, NULL, NULL, 3000);
    // The confirmation and the new active account are one store write.
    CfgBatchBegin();
    ConfirmTmsSuccess();
    char active[12];
    snprintf(active, sizeof active, "%d", n);
    PutCfgData("SHEBA.ACTIVE", active, (int)strlen(active));
    CfgBatchCommit();
  }
  ResetTranObj();
  CloseConnection(0);
  IncreaseTraceNo();
}
