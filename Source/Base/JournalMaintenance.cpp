// Journal maintenance: small operations over the record files and the trace number.
#include "JournalMaintenance.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ConfigAccess.h"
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
