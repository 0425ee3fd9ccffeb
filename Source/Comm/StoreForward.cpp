// Store and forward: the reversal and advice queues and the journal as record
// files, their senders and the trace number of the next request.
#include "StoreForward.h"

#include <stdio.h>
#include <string.h>

#include "Calendar.h"
#include "JournalMaintenance.h"
#include "PacketExchange.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "Workers.h"
#include "config.h"

namespace {

const char kStanKey[] = "TRANSACTION.STAN";
const char kScheduleReverseKey[] = "TRANSACTION.SCHEDULE_REVERSE";

int IsQueuedType(int type) {
  return type == TRANS_PURCHASE || type == TRANS_VOUCHER || type == TRANS_BILL || type == TRANS_TOPUP;
}

// Appends the written copy of rec (no track 2, PIN blocks or voucher PIN; the
// journal's PAN masked) to record file `file`.
int AppendStored(int file, const TranObj* rec) {
  TranObj copy;
  MakeStoredRecord(rec, &copy, file);
  int count = Journal_Insert(file, &copy);
  explicit_bzero(&copy, sizeof copy);
  return count < 0 ? 255 : 0;
}

// Fields 11, 4 and 3 as texts.
int SameTransaction(const TranObj* a, const TranObj* b) {
  return strncmp(a->IsoFields.szTraceNo, b->IsoFields.szTraceNo, sizeof a->IsoFields.szTraceNo) == 0 &&
         strncmp(a->IsoFields.szAmount, b->IsoFields.szAmount, sizeof a->IsoFields.szAmount) == 0 &&
         strncmp(a->IsoFields.szProcCode, b->IsoFields.szProcCode, sizeof a->IsoFields.szProcCode) == 0;
}

// The stored trace number, a stored 0 replaced by the journal's next one.
int CurrentTrace(void) {
  int value = GetCfgInt(kStanKey);
  if (value == 0) value = GetNextTraceFromJournal();
  return value;
}

}  // namespace

int SaveTransDataOf(const TranObj* rec) {
  if (!IsQueuedType(rec->TransType)) return 0;
  if (strcmp(rec->IsoFields.szMsgCode, "0210") != 0) return 0;
  if (memcmp(rec->szResultCode, "00", 2) != 0) return 0;
  return AppendStored(JOURNAL_TRANSACTION, rec);
}

int SaveReversalTranDataOf(const TranObj* rec) { return AppendStored(JOURNAL_REVERSAL, rec); }
int SaveAdviceTranDataOf(const TranObj* rec) { return AppendStored(JOURNAL_CONF_ADVICE, rec); }

int SaveTransData(void) { return SaveTransDataOf(&g_TranObj); }
int SaveReversalTranData(void) { return SaveReversalTranDataOf(&g_TranObj); }
int SaveAdviceTranData(void) { return SaveAdviceTranDataOf(&g_TranObj); }

void ClearReversal(void) { Journal_Clear(JOURNAL_REVERSAL); }

namespace {

struct RequestKey {
  const char* trace;
  const char* procCode;
};

int IsCopyOfRequest(const void* record, void* context) {
  const TranObj* queued = static_cast<const TranObj*>(record);
  const RequestKey* key = static_cast<const RequestKey*>(context);
  return strncmp(queued->IsoFields.szTraceNo, key->trace, sizeof queued->IsoFields.szTraceNo) == 0 &&
         strncmp(queued->IsoFields.szProcCode, key->procCode, sizeof queued->IsoFields.szProcCode) == 0;
}

}  // namespace

int RemoveReversalCopies(const char* traceNo, const char* procCode) {
  if (Journal_GetCount(JOURNAL_REVERSAL) <= 0) return 0;
  RequestKey key = {traceNo, procCode};
  return Journal_DeleteMatching(JOURNAL_REVERSAL, IsCopyOfRequest, &key);
}

int RemoveReversalCopiesOf(const TranObj* rec) {
  return RemoveReversalCopies(rec->IsoFields.szTraceNo, rec->IsoFields.szProcCode);
}

int IsJournalledApproval(const TranObj* rec) {
  return IsQueuedType(rec->TransType) && strcmp(rec->IsoFields.szMsgCode, "0210") == 0 &&
         strncmp(rec->IsoFields.szRespCode, "00", 2) == 0;
}

int RecordApprovedTransaction(void) {
  if (SaveAdviceTranData() != 0) {
    printf("approval %.6s not recorded: advice queue not written; reversal kept\n", g_TranObj.IsoFields.szTraceNo);
    return 255;
  }
  if (SaveTransData() != 0) {
    printf("approval %.6s: journal not written; reversal kept until it is\n", g_TranObj.IsoFields.szTraceNo);
    return 254;
  }
  RemoveReversalCopiesOf(&g_TranObj);
  return 0;
}

namespace {

// Looks for `reversal` among the queued advices; when found, and the journal
// does not hold it yet, appends the journal copy of the advice. 1 when found.
int SettledByQueuedAdvice(const TranObj* reversal, TranObj* work) {
  int found = 0;
  for (int at = Journal_MoveFirst(JOURNAL_CONF_ADVICE); at >= 0 && !found; at = Journal_MoveNext(JOURNAL_CONF_ADVICE)) {
    if (Journal_ReadCurrent(JOURNAL_CONF_ADVICE, work) < 0) break;
    found = SameTransaction(reversal, work);
  }
  if (!found) return 0;
  // The advice is written before the journal record, so this is the one step a
  // crash can have cut off. The advice keeps the whole PAN; the journal copy
  // masks it as every journal record does.
  printf("approval %.6s found as a queued advice: journal record restored\n", work->IsoFields.szTraceNo);
  AppendStored(JOURNAL_TRANSACTION, work);
  return 1;
}

}  // namespace

int IsReversalInJournal(void) {
  if (Journal_MoveFirst(JOURNAL_REVERSAL) < 0) return 0;
  if (Journal_ReadCurrent(JOURNAL_REVERSAL, &g_BkupTranObj_400_Bug_1) < 0) return 0;
  int found = 0;
  // The newest journal records first: a reversal in doubt is usually the last
  // approval.
  for (int at = Journal_MoveLast(JOURNAL_TRANSACTION); at >= 0 && !found; at = Journal_MovePrev(JOURNAL_TRANSACTION)) {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_BkupTranObj_400_Bug_2) < 0) break;
    found = SameTransaction(&g_BkupTranObj_400_Bug_1, &g_BkupTranObj_400_Bug_2);
  }
  for (int at = Journal_MoveFirst(JOURNAL_LASTTKT); at >= 0 && !found; at = Journal_MoveNext(JOURNAL_LASTTKT)) {
    if (Journal_ReadCurrent(JOURNAL_LASTTKT, &g_BkupTranObj_400_Bug_2) < 0) break;
    found = SameTransaction(&g_BkupTranObj_400_Bug_1, &g_BkupTranObj_400_Bug_2);
  }
  if (!found) found = SettledByQueuedAdvice(&g_BkupTranObj_400_Bug_1, &g_BkupTranObj_400_Bug_2);
  explicit_bzero(&g_BkupTranObj_400_Bug_1, sizeof g_BkupTranObj_400_Bug_1);
  explicit_bzero(&g_BkupTranObj_400_Bug_2, sizeof g_BkupTranObj_400_Bug_2);
  return found;
}

int CheckStaleReversal(void) {
  if (!IsReversalInJournal()) return 0;
  // Only the reversal that matched leaves: the ones behind it answer other requests.
  printf("reversal already journaled: dropped\n");
  Journal_Delete(JOURNAL_REVERSAL, 0);
  return Journal_GetCount(JOURNAL_REVERSAL) <= 0;
}

int ReversalTranProc(int bIsDial) {
  char today[9] = {0}, now[7] = {0};
  GetDateTimeText(today, now);
  printf("ReversalTranProc dial %d\n", bIsDial);
  // A reversal whose transaction the journal, the last-ticket file or a queued
  // advice already holds as approved needs no sending (the reply of its advice
  // was lost): it is dropped rather than reversing a printed purchase. Only that
  // one leaves; the next in the queue is checked and sent in its turn.
  while (Journal_GetCount(JOURNAL_REVERSAL) > 0 && IsReversalInJournal()) {
    printf("reversal already journaled: dropped\n");
    if (Journal_Delete(JOURNAL_REVERSAL, 0) != 1) return 0;
  }
  if (Journal_GetCount(JOURNAL_REVERSAL) <= 0) return 1;
  memcpy(&g_BkupTranObj, &g_TranObj, sizeof g_TranObj);
  int index = Journal_MoveFirst(JOURNAL_REVERSAL);
  if (index < 0 || Journal_ReadCurrent(JOURNAL_REVERSAL, &g_TranObj) < 0) {
    memcpy(&g_TranObj, &g_BkupTranObj, sizeof g_TranObj);
    memset(&g_BkupTranObj, 0, sizeof g_BkupTranObj);
    return 1;
  }
  // A reversal of an earlier day is no longer sent by the idle schedule until
  // one has been delivered.
  if (strncmp(g_TranObj.IsoFields.szLocalDate + 2, today + 6, 2) != 0) PutCfgData(kScheduleReverseKey, "0", 1);
  PrepReversalPacket();
  int result = SendRecvPacket(0, 1);
  int delivered = result == 0 && strncmp(g_TranObj.IsoFields.szMsgCode, "04", 2) == 0;
  if (delivered) {
    PutCfgData(kScheduleReverseKey, "1", 1);
    Journal_Delete(JOURNAL_REVERSAL, index);
  }
  memcpy(&g_TranObj, &g_BkupTranObj, sizeof g_TranObj);
  memset(&g_BkupTranObj, 0, sizeof g_BkupTranObj);
  return delivered;
}

int VerifyTranProcWith(TranObj* work, int bStartLink) {
  if (Journal_GetCount(JOURNAL_CONF_ADVICE) <= 0) return 1;
  // An advice never passes a reversal that is still owed: the reversal goes
  // first, and the advice's reply would otherwise empty the reversal queue.
  if (Journal_GetCount(JOURNAL_REVERSAL) > 0) {
    printf("advice held: a reversal is queued\n");
    return 0;
  }
  int index = Journal_MoveFirst(JOURNAL_CONF_ADVICE);
  if (index < 0 || Journal_ReadCurrent(JOURNAL_CONF_ADVICE, work) < 0) return 1;
  // An approval that came without a reference number cannot be confirmed:
  // keeping it would hold every later transaction.
  if (work->IsoFields.szRrn[0] == '\0') {
    printf("advice %.6s dropped: no reference number\n", work->IsoFields.szTraceNo);
    Journal_Delete(JOURNAL_CONF_ADVICE, index);
    return 1;
  }
  if (bStartLink == 1) StartPreDial();
  int delivered = 0;
  if (PrepAdvicePacket(work) != REQ_BUILT) {
    printf("advice %.6s dropped: cannot be formed\n", work->IsoFields.szTraceNo);
    Journal_Delete(JOURNAL_CONF_ADVICE, index);
    return 1;
  }
  // The pending-transaction worker exchanges with packet buffers of its own.
  static PacketBuffers workerBuffers;
  PacketBuffers* buffers = work == &g_TranObj ? &g_PacketBuffers : &workerBuffers;
  int result = SendRecvPacket(work, buffers, 1, 1);
  if (result == 0 && strncmp(work->IsoFields.szMsgCode, "02", 2) == 0 &&
      strncmp(work->IsoFields.szRespCode, "91", 2) != 0) {
    Journal_Delete(JOURNAL_CONF_ADVICE, index);
    delivered = 1;
  }
  return delivered;
}

int VerifyTranProc(int bStartLink) {
  if (Journal_GetCount(JOURNAL_CONF_ADVICE) <= 0) return 1;
  memcpy(&g_BkupTranObj, &g_TranObj, sizeof g_TranObj);
  int delivered = VerifyTranProcWith(&g_TranObj, bStartLink);
  memcpy(&g_TranObj, &g_BkupTranObj, sizeof g_TranObj);
  memset(&g_BkupTranObj, 0, sizeof g_BkupTranObj);
  return delivered;
}

void IncreaseTraceNo(void) {
  int value = CurrentTrace();
  // Field 11 holds six digits: 999999 is followed by 1.
  value = (value < 1 || value >= 999999) ? 1 : value + 1;
  SetCfgInt(kStanKey, value);
}

void DecTraceNo(void) {
  int value = CurrentTrace();
  value = (value <= 1 || value > 999999) ? 999999 : value - 1;
  SetCfgInt(kStanKey, value);
}
