// Journal maintenance: small operations over the record files and the trace
// number, and the removal of queued and per-terminal records.
#include "JournalMaintenance.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ConfigAccess.h"
#include "Dialogs.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "config.h"
#include "sys.h"

// Trace numbers are sent as six digits.
#define TRACE_NO_MAX 999999

void ClearTransAndLastTicket(void) {
  Journal_Clear(JOURNAL_TRANSACTION);
  Journal_Clear(JOURNAL_LASTTKT);
}

int GetTransCount(void) { return Journal_GetCount(JOURNAL_TRANSACTION); }

int GetNextTraceFromJournal(void) {
  if (Journal_GetCount(JOURNAL_TRANSACTION) == 0) return 1;
  if (Journal_MoveLast(JOURNAL_TRANSACTION) < 0) return 1;
  TranObj last;
  if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &last) < 0) return 1;
  char text[10];
  memset(text, 0, sizeof text);
  memcpy(text, last.IsoFields.szTraceNo, sizeof last.IsoFields.szTraceNo);
  int next = atoi(text) + 1;
  // Past 999999 (or from an unreadable text) the sequence starts again at 1.
  if (next < 1 || next > TRACE_NO_MAX) return 1;
  return next;
}

void InitTraceNo(void) {
  if (GetCfgInt("TRANSACTION.STAN") == 0) SetCfgInt("TRANSACTION.STAN", GetNextTraceFromJournal());
}

int CountTransOfShift(int shift) {
  int count = Journal_GetCount(JOURNAL_TRANSACTION);
  if (count == 0) return 0;
  if (GetShiftStatus() == 0) return count;
  int matches = 0;
  TranObj record;
  if (Journal_MoveFirst(JOURNAL_TRANSACTION) < 0) return 0;
  do {
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &record) < 0) break;
    if (record.nShiftNo == shift) matches++;
  } while (Journal_MoveNext(JOURNAL_TRANSACTION) >= 0);
  return matches;
}

int GetTraceNo(void) {
  int stan = GetCfgInt("TRANSACTION.STAN");
  int32_t flag = stan == 0 ? 1 : 0;
  memcpy(g_TranObj.r108, &flag, sizeof flag);
  return stan;
}

int GetTerminalSeries(void) {
  char sn[32];
  memset(sn, 0, sizeof sn);
  sys_get_sn(sn, sizeof sn);
  switch (sn[0]) {
    case '3': return 3;
    case '5': return 5;
    case '7': return 7;
    case '9': return 9;
    default: return 0;
  }
}

void DeleteSettlement(int show) {
  int count = Journal_GetCount(JOURNAL_CONF_ADVICE);
  Journal_Clear(JOURNAL_CONF_ADVICE);
  if (count == 0 && show) UiShowMessage(MSG_ERROR_FOUND, "حذف تسویه", NULL, NULL, 1000);
}

void DeleteReversal(int show) {
  if (Journal_GetCount(JOURNAL_REVERSAL) > 0) {
    // Confirmation picture 9 asks whether the queued reversals are to be dropped.
    if (UiShowConfirmPicture(NULL, 1, 9) == 1) Journal_Clear(JOURNAL_REVERSAL);
    return;
  }
  Journal_Clear(JOURNAL_REVERSAL);
  if (show) UiShowMessage(MSG_ERROR_FOUND, NULL, NULL, NULL, 1000);
}

// The terminal a deletion removes: the selected one, and the voucher host's when
// the main terminal is selected.
typedef struct TerminalChoice {
  const char* hostTid;
  int mainSelected;
} TerminalChoice;

// 1 when the record image belongs to the chosen terminal: its terminal identifier
// (first 8 characters) is the selected one, or the voucher host's when the main
// terminal is selected. Reads the identifier straight from the image.
static int IsRecordOfTerminal(const void* record, void* context) {
  const TerminalChoice* choice = (const TerminalChoice*)context;
  const char* tid = (const char*)record + offsetof(TranObj, IsoFields.szTermId);
  if (strncmp(tid, m_szTerminal, 8) == 0) return 1;
  return choice->mainSelected && strncmp(tid, choice->hostTid, 8) == 0;
}

void DeleteTerminalTrans(void) {
  const char* title = "حذف تراکنش";
  char hostTid[11];
  memset(hostTid, 0, sizeof hostTid);
  GetCfgData("VOUCHER.HOST.TID", hostTid, sizeof hostTid);
  int mainSelected = IsMainTerminalSelected();
  if (Journal_GetCount(JOURNAL_TRANSACTION) == 0) {
    Journal_Clear(JOURNAL_TRANSACTION);
    Journal_Clear(JOURNAL_LASTTKT);
    UiShowMessage(MSG_ERROR, title, "تراکنشی وجود ندارد", NULL, 1000);
    return;
  }
  // The last-ticket file is not kept in step with the journal, so its records are
  // chosen by the same terminal test, not by their journal index. Each file loses
  // all of its records of the terminal in one rewrite, or none of them.
  TerminalChoice choice = {hostTid, mainSelected};
  Journal_DeleteMatching(JOURNAL_TRANSACTION, IsRecordOfTerminal, &choice);
  Journal_DeleteMatching(JOURNAL_LASTTKT, IsRecordOfTerminal, &choice);
}
