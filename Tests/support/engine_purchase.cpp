/*
 * Runs one purchase through the global transaction object, then judges whether terminal and host
 * ended up agreeing on it. Start-up has to come first, because the later steps use the store and
 * the record files. A caller then settles the queues, ensures the keys and makes the purchase. The
 * checking half needs the host's log lines in their original order, since a purchase's fate is
 * read from the lines after it.
 */
#include "engine_purchase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "OnlineProc.h"
#include "PinBlock.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "hostsim_process.h"

void EngineStartUp() {
  InitTextMutex();
  LoadMasterKeys();
  OpenConfigStore();
  Journal_Init();
  ClearTranObjects();
}

int EngineSettleQueues() {
  if (Journal_GetCount(JOURNAL_REVERSAL) > 0 || Journal_GetCount(JOURNAL_CONF_ADVICE) > 0) {
    ClearTranObjects();
    if (ConnectToHost(0) == 0) {
      if (ReversalTranProc(0)) {
        // Advices go out only after the reversal step succeeded. The loop also ends when
        // VerifyTranProc returns 0, even with advices left, so a failure does not repeat forever.
        while (Journal_GetCount(JOURNAL_CONF_ADVICE) > 0 && VerifyTranProc(0)) {
        }
      }
    }
    CloseConnection(1);
    ResetTranObj();
  }
  // The queue counts decide, not the results of the calls: records still queued after a failed
  // connection give 0.
  return Journal_GetCount(JOURNAL_REVERSAL) == 0 && Journal_GetCount(JOURNAL_CONF_ADVICE) == 0;
}

int EngineEnsureKeys() {
  if (IsPinKeyPresent() == 1) return 1;
  ClearTranObjects();
  KeyInjection();
  ResetTranObj();
  return IsPinKeyPresent() == 1;
}

int EnginePurchase() {
  ClearTranObjects();
  g_TranObj.TransType = TRANS_PURCHASE;
  std::strcpy(g_TranObj.IsoFields.szPan, "5894631234567890");
  std::strcpy(g_TranObj.IsoFields.szTrack2, "5894631234567890=2512101");
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000050000");
  // The PIN block is built from the card number, so szPan must be filled before this call.
  if (MakePinBlock("1234", g_TranObj.IsoFields.szPan, g_TranObj.IsoFields.ucPinBlock) != 1) return -1;
  std::memcpy(g_TranObj.ucPinBlockCopy, g_TranObj.IsoFields.ucPinBlock, 8);
  if (SetCommReqField_5390() != REQ_BUILT) return -1;
  if (ConnectToHost(0) != 0) return 5;
  int result = OnlineCommProcBasic(0, 0);
  // The worker that sends the advice must finish before the connection closes and before a caller
  // may exit the process on return.
  WaitPendingTransThread();
  CloseConnection(1);
  return result;
}

std::vector<HostApproval> HostApprovals(const std::vector<std::string>& requests) {
  std::vector<HostApproval> out;
  for (size_t i = 0; i < requests.size(); ++i) {
    if (JsonField(requests[i], "mti") != "0200" || JsonField(requests[i], "code") != "00") continue;
    HostApproval a;
    a.stan = JsonField(requests[i], "stan");
    // Its fate: the later advices and reversals of the same trace number, up to
    // a new purchase that uses the number again.
    for (size_t j = i + 1; j < requests.size(); ++j) {
      if (JsonField(requests[j], "stan") != a.stan) continue;
      std::string mti = JsonField(requests[j], "mti");
      // Example for one trace number: 0200, 0220, 0200 gives two approvals; the first is
      // confirmed, and the second starts with no fate. The marks are set to 1, not counted, so a
      // repeated advice still reads as one confirmation.
      if (mti == "0200") break;
      if (mti == "0220" && JsonField(requests[j], "code") == "00") a.confirmed = 1;
      if (mti == "0420" && JsonField(requests[j], "ledger") == "reversed") a.reversed = 1;
    }
    out.push_back(a);
  }
  return out;
}

std::vector<std::string> JournalTraces() {
  std::vector<std::string> traces;
  static TranObj rec;
  for (int at = Journal_MoveFirst(JOURNAL_TRANSACTION); at >= 0; at = Journal_MoveNext(JOURNAL_TRANSACTION)) {
    // Each read overwrites the one static record, so the trace number is copied out at once; a
    // failed read ends the list early.
    if (Journal_ReadCurrent(JOURNAL_TRANSACTION, &rec) < 0) break;
    traces.emplace_back(rec.IsoFields.szTraceNo);
  }
  return traces;
}

namespace {
// The host's log lines of one trace number, for a failure message.
std::string HostLinesOf(const std::vector<std::string>& requests, const std::string& stan) {
  std::string out;
  for (const std::string& r : requests)
    if (JsonField(r, "stan") == stan) out += r + "\n";
  return out;
}
}  // namespace

void ExpectHostAndTerminalAgree(const std::vector<std::string>& requests) {
  std::vector<HostApproval> approvals = HostApprovals(requests);
  Journal_Init();
  std::vector<std::string> journal = JournalTraces();
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 0);
  // A trace number names one request: a restart never sends a second purchase
  // under the number of one that may have reached the host.
  std::vector<std::string> purchases;
  for (const std::string& r : requests)
    if (JsonField(r, "mti") == "0200") purchases.push_back(JsonField(r, "stan"));
  // Sorting puts equal trace numbers side by side for adjacent_find. Purchases the host declined
  // count here too.
  std::sort(purchases.begin(), purchases.end());
  auto again = std::adjacent_find(purchases.begin(), purchases.end());
  // The message is evaluated only when the expectation fails, so again is dereferenced only when
  // it points at a duplicate.
  EXPECT_TRUE(again == purchases.end()) << "two purchases under trace " << *again << "\n"
                                        << HostLinesOf(requests, *again);
  for (const HostApproval& a : approvals) {
    SCOPED_TRACE("approval of trace " + a.stan);
    bool journalled = std::count(journal.begin(), journal.end(), a.stan) > 0;
    // The sum must be exactly 1: 0 means the approval was left open, 2 that it was both confirmed
    // and reversed.
    EXPECT_EQ(a.confirmed + a.reversed, 1) << "confirmed " << a.confirmed << ", reversed " << a.reversed << "\n"
                                           << HostLinesOf(requests, a.stan);
    EXPECT_EQ(journalled, a.confirmed == 1) << HostLinesOf(requests, a.stan);
  }
  // The loop above goes from approvals to the journal; this one goes back, to catch journal
  // records without a confirmed approval.
  for (const std::string& t : journal) {
    bool confirmed = std::any_of(approvals.begin(), approvals.end(),
                                 [&](const HostApproval& a) { return a.stan == t && a.confirmed; });
    EXPECT_TRUE(confirmed) << "journal record " << t << " the host never confirmed";
  }
}
